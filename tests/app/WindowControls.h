#pragma once

#include <gtest/gtest.h>

#include <QWidget>

namespace qn::test {

// The control of class T with this object name inside the window; fails the
// test when there is none.
template <typename T> T* Control(QWidget& window, const char* name) {
    T* control = window.findChild<T*>(name);
    EXPECT_NE(control, nullptr) << name;
    return control;
}

} // namespace qn::test
