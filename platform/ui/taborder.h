#pragma once

#include <QWidget>

#include <initializer_list>

namespace ui {

// Tab walks the controls in the order given, each after the one before it.
template <typename Controls>
void setTabOrder(const Controls& controls) {
    QWidget* previous = nullptr;
    for (QWidget* control : controls) {
        if (previous) QWidget::setTabOrder(previous, control);
        previous = control;
    }
}

inline void setTabOrder(std::initializer_list<QWidget*> controls) {
    setTabOrder<std::initializer_list<QWidget*>>(controls);
}

}  // namespace ui
