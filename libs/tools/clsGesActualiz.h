#pragma once

#include "libs/tools/clsGesMsgDll.h"

#include <QString>

#include <memory>

class F_VOV_FTP;

// The update manager's shared part: the update settings of the program
// settings file and the module's 70 texts in both languages.
class clsGesActualiz {
public:
    clsGesActualiz();
    ~clsGesActualiz();
    bool booAutomat = false;
    qint32 lngPeriodo = 0;
    QString strUltimaF;
    QString strUltimaH;

    void CargarParametrosINI(const QString& p_strINI);
    void GuardarParametrosINI(const QString& p_strINI) const;

    // The automatic search at start-up, when due; the question for the main
    // window is complete text, used only when a newer version exists.
    void ComprobarActualizaciones(bool p_booPruebas, const QString& p_strIdioma, const QString& p_strArchivoINI,
                                  qint32 p_lngAppMajor, qint32 p_lngAppMinor, qint32 p_lngAppRevision,
                                  const QString& p_strCarpetaTrabajo, bool& p_booHayNuevaVersion,
                                  QString& p_strMensajeVersion);
    // The update wizard, modally.
    void GestionarActualizaciones(bool p_booPruebas, const QString& p_strIdioma, const QString& p_strArchivoINI,
                                  qint32 p_lngAppMajor, qint32 p_lngAppMinor, qint32 p_lngAppRevision,
                                  const QString& p_strCarpetaTrabajo, bool& p_booTerminarAplicacion,
                                  bool& p_booLanzarCopiaSeguridad);
    // Where the wizard writes its log (empty: the program folder).
    QString strArchivoLog;

    // The message object the module's windows read their texts from.
    clsGesMsgDll& objMensajes() { return m_mensajes; }
    // Loads the 70 texts, in the message object's language, into it.
    void CargarMensajes();

    static const char* textoCastellano(int codigo);
    static const char* textoEuskera(int codigo);

private:
    std::unique_ptr<F_VOV_FTP> PrepararAsistente(bool pruebas, const QString& idioma, const QString& ini, qint32 major,
                                                 qint32 minor, qint32 revision, const QString& carpeta);
    clsGesMsgDll m_mensajes;
};
