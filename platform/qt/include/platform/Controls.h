#pragma once

// The window's component kinds, named as the form declares them.
#include <QAction>
#include <QGroupBox>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>

#include "platform/ListBox.h"
#include "platform/OpenDialog.h"

namespace zindle::platform {

using TRadioGroup = QGroupBox;  // a frame with a caption; its buttons belong to the form
using TRadioButton = QRadioButton;
using TMainMenu = QMenuBar;
using TMenu = QMenu;  // a pull-down menu
using TMenuItem = QAction;

}  // namespace zindle::platform
