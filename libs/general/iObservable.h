#pragma once

#include "libs/general/iObserver.h"

#include <QString>
#include <QVariant>

#include <memory>

// The subject side of an observer arrangement, for other classes to implement:
// observers are added and deleted together with a key. The library's own class
// does nothing: it keeps no observers, countObserver gives 0 and hasChanged false.
class iObservable {
public:
    virtual ~iObservable() = default;
    virtual void addObserver(const std::shared_ptr<iObserver>& p_obs, const QString& p_strClave) {
        Q_UNUSED(p_obs);
        Q_UNUSED(p_strClave);
    }
    virtual void deleteObserver(const std::shared_ptr<iObserver>& p_obj, const QString& p_strClave) {
        Q_UNUSED(p_obj);
        Q_UNUSED(p_strClave);
    }
    virtual void deleteObservers() {}
    virtual qint16 countObserver() const { return 0; }
    virtual void setChanged() {}
    virtual void clearChanged() {}
    virtual bool hasChanged() const { return false; }
    virtual void notifyObservers(QVariant& p_varDatos) { Q_UNUSED(p_varDatos); }
    void notifyObservers() {
        QVariant datos(0);
        notifyObservers(datos);
    }
};
