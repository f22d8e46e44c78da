// The request format of posted messages between processes (the show request of a second start).
#include <gtest/gtest.h>

#include "platform/instance.h"

namespace {

TEST(PostedMessageFormat, RoundTripsAndRejectsDamagedRequests) {
  PostedMessage message;
  message.message = 0xC0A1;
  message.wParam = 0x0102030405060708ull;
  message.lParam = -2;
  message.bytes = {'h', 0, 'i', 0, 0, 0};
  const std::vector<std::uint8_t> encoded = EncodePostedMessage(message);
  ASSERT_EQ(encoded.size(), kPostedMessageHeaderSize + 6);
  EXPECT_EQ(encoded[0], 0xA1);  // little-endian message number first
  EXPECT_EQ(encoded[8], 0x08);  // wParam after the reserved word
  EXPECT_EQ(encoded[24], 6);    // byte count before the bytes

  const std::optional<PostedMessage> decoded = DecodePostedMessage(encoded);
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(decoded->message, message.message);
  EXPECT_EQ(decoded->wParam, message.wParam);
  EXPECT_EQ(decoded->lParam, message.lParam);
  EXPECT_EQ(decoded->bytes, message.bytes);

  struct Case { const char* what; std::vector<std::uint8_t> data; };
  std::vector<std::uint8_t> reserved = encoded, longer = encoded, shorter = encoded;
  reserved[4] = 1;
  longer.push_back(0);
  shorter.pop_back();
  const Case damaged[] = {
      {"shorter than the header", std::vector<std::uint8_t>(encoded.begin(), encoded.begin() + 27)},
      {"reserved word not zero", reserved},
      {"more bytes than counted", longer},
      {"fewer bytes than counted", shorter},
  };
  for (const Case& c : damaged) EXPECT_FALSE(DecodePostedMessage(c.data).has_value()) << c.what;
}

}  // namespace
