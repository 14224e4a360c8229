// Gives a control the name tests and screenshots find it by, where it is made.
#pragma once

#include <QLatin1String>
#include <QObject>

template <typename T> T* named(T* object, const char* name) {
    object->setObjectName(QLatin1String(name));
    return object;
}
