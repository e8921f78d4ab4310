#pragma once

#include "presentation/screen_model.h"

#include <QHash>
#include <QString>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace vedalin::qt {

// A model's menus on a menu bar, each action and menu named as its item.
struct Menus {
    QHash<QString, QAction*> actions; // every item's, by item name
    QHash<QString, QMenu*> menus;     // the items that hold others, by name
};

// Builds the menus of the items, in their order: an item that others name as
// their parent becomes a menu, any other an action; an item without a parent
// goes on the bar. The menus and actions belong to owner.
Menus buildMenus(QMenuBar* bar, const std::vector<const MenuItem*>& items, QWidget* owner);

// The item's caption, visibility and enabled state on its action.
void renderMenuItem(QAction* action, const MenuItem& item);

} // namespace vedalin::qt
