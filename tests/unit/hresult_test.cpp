/*
 * Checks how Win32 and errno codes become HRESULTs: 5 gives 0x80070005, while 0 and E_FAIL, being
 * non-positive, pass unchanged.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "pet/base/hresult.h"

TEST(HResult, Win32CodesGainTheFacilityAndNonPositiveCodesPass) {
  EXPECT_EQ(HResultFromWin32(0), 0);
  EXPECT_EQ(static_cast<std::uint32_t>(HResultFromWin32(5)), 0x80070005u);
  EXPECT_EQ(HResultFromWin32(E_FAIL), E_FAIL);
  EXPECT_EQ(static_cast<std::uint32_t>(HResultFromErrno(ENOENT)), 0x80070002u);
  EXPECT_EQ(FormatFailureMessage(E_INVALIDARG), "Purrkey 0x80070057");
}
