#pragma once

#include <memory>
#include <string>

#include "platform/ui/Dialogs.h"

namespace platform {

// Dialogs shown with Qt's widgets: QFileDialog, QMessageBox, a list in a QDialog, and QPrintDialog
// from the print module (print/PrintModule.h), which the first 印刷 loads from where the program's
// own path says.
std::unique_ptr<Dialogs> CreateQtDialogs();

// The same with the print module at `printModulePath` (tests, tools).
std::unique_ptr<Dialogs> CreateQtDialogs(std::string printModulePath);

} // namespace platform
