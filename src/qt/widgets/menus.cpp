/*
 * Makes a menu bar's actions and submenus from a flat list of items in one pass, linking them by
 * name. A parent must stand before its children in the list, because a child is added to a menu
 * that has to be built already.
 */
#include "widgets/menus.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <algorithm>

namespace vedalin::qt {

Menus buildMenus(QMenuBar* bar, const std::vector<const MenuItem*>& items, QWidget* owner) {
    Menus built;
    for (const MenuItem* item : items) {
        // The whole list is searched, since the children come later and the kind of action must be
        // known now.
        const bool has_children = std::any_of(
            items.begin(), items.end(), [&](const MenuItem* m) { return m->parent == item->name; });
        QAction* action = nullptr;
        if (has_children) {
            QMenu* menu = new QMenu(item->caption, owner);
            menu->setObjectName(item->name);
            built.menus.insert(item->name, menu);
            action = menu->menuAction();
        } else {
            action = new QAction(item->caption, owner);
        }
        action->setObjectName(item->name);
        if (item->parent.isEmpty()) {
            bar->addAction(action);
        } else {
            built.menus.value(item->parent)->addAction(action);
        }
        built.actions.insert(item->name, action);
    }
    return built;
}

void renderMenuItem(QAction* action, const MenuItem& item) {
    action->setText(item.caption);
    action->setVisible(item.visible);
    action->setEnabled(item.enabled);
}

} // namespace vedalin::qt
