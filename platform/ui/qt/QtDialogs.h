#pragma once

#include <memory>

#include "platform/ui/Dialogs.h"

namespace platform {

// Dialogs shown with Qt's widgets: QFileDialog, QMessageBox and QPrintDialog.
std::unique_ptr<Dialogs> CreateQtDialogs();

} // namespace platform
