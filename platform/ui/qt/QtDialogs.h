#pragma once

#include <memory>

#include "platform/ui/Dialogs.h"

namespace platform {

// Dialogs shown with Qt's widgets: QFileDialog, QMessageBox, a list in a QDialog and QPrintDialog.
std::unique_ptr<Dialogs> CreateQtDialogs();

} // namespace platform
