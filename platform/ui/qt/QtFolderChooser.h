#pragma once

#include <memory>

#include "platform/ui/FolderChooser.h"

class QWidget;

namespace platform {

// The folder browser as a Qt directory chooser: a modal dialog owned by `owner` (the main window),
// in which only existing folders can be chosen. Browse must be called on the GUI thread.
std::unique_ptr<FolderChooser> CreateQtFolderChooser(QWidget* owner);

} // namespace platform
