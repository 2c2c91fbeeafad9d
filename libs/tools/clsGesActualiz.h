#pragma once

#include "libs/tools/clsGesMsgDll.h"

#include <QString>

// The update manager's shared part: the update settings of the program
// settings file and the module's 70 texts in both languages.
class clsGesActualiz {
public:
    bool booAutomat = false;
    qint32 lngPeriodo = 0;
    QString strUltimaF;
    QString strUltimaH;

    void CargarParametrosINI(const QString& p_strINI);
    void GuardarParametrosINI(const QString& p_strINI) const;

    // The message object the module's windows read their texts from.
    clsGesMsgDll& objMensajes() { return m_mensajes; }
    // Loads the 70 texts, in the message object's language, into it.
    void CargarMensajes();

    static const char* textoCastellano(int codigo);
    static const char* textoEuskera(int codigo);

private:
    clsGesMsgDll m_mensajes;
};
