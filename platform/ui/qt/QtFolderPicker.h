#pragma once

#include <memory>

#include "platform/ui/FolderPicker.h"

class QWidget;

namespace platform {

// The folder picker as a Qt directory chooser: a modal dialog owned by `owner` (the main window),
// in which only existing folders can be chosen. GUI thread only.
std::unique_ptr<FolderPicker> CreateQtFolderPicker(QWidget* owner);

} // namespace platform
