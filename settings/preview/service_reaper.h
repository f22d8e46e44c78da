#pragma once
// Ends a preview service without making anyone wait: its input is closed so it ends by itself, it is
// killed when it has not ended within 5 s (or at once when asked), and its process is reaped. The
// temporary folder handed over is removed once the process is gone.
#include <memory>

class PreviewFolder;
class QProcess;

// Takes ownership of the process (and the folder). Safe to call with a null process.
void RetireServiceProcess(QProcess* process, bool kill, std::unique_ptr<PreviewFolder> folder = nullptr);
