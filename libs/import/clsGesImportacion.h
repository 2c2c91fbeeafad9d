#pragma once

#include "common/clsGesMSG.h"
#include "libs/filing/dialogs/clsArbolErrores.h"
#include "libs/import/AppImportacion.h"
#include "libs/import/clsEntidad.h"
#include "libs/import/clsFtoImportacion.h"
#include "platform/vb/collection.h"

#include <QPointer>
#include <QString>
#include <memory>

namespace dao {
class Database;
}
class F_IMPORTAR;

// The entry point of an import of fixed-format records into a host's data.
// The host sets the language, registers its formats and lists, loads the
// messages and entities with booInicializar, hands over its host object and
// shows the wizard with MostrarVentana, which returns when the wizard closes.
class clsGesImportacion {
public:
    clsGesImportacion();
    // Shows the release's progress window while the members are let go.
    ~clsGesImportacion();
    clsGesImportacion(const clsGesImportacion&) = delete;
    clsGesImportacion& operator=(const clsGesImportacion&) = delete;

    QString strIdioma = QStringLiteral("C");
    QString strModelo;
    vb::CollectionPtr colFormatosImportacion = vb::Collection::create();  // of FtoImportacionPtr
    vb::CollectionPtr colEntidades = vb::Collection::create();  // of EntidadPtr
    std::unique_ptr<clsGesMSG> objGestorMensajes = std::make_unique<clsGesMSG>();
    QString strNombre = QStringLiteral("IMPORTACION");
    QString StrFicheroINI;
    QString StrTablaFormato;
    vb::CollectionPtr colListas = vb::Collection::create();
    std::unique_ptr<clsArbolErrores> objArbolErrores = std::make_unique<clsArbolErrores>();
    QString strNotaPaso2;
    bool BooHabilitarOpt0 = true;
    bool BooHabilitarButonLErrores = true;
    std::shared_ptr<AppImportacion> objAppImportacion;

    bool booAgregarListaCOL(const vb::CollectionPtr& p_Lista, const QString& p_strNombre);
    bool booAgregarListaSQL(const QString& p_strSQL, const QString& p_strBD, const QString& p_strNombre);
    // Loads the message table strNombre + "_MENSAJES" and the entities of the
    // definitions database.
    bool booInicializar(const QString& p_strBDL);
    bool booAgregarFormato(const QString& p_strNombre, const QString& p_strBDL, const QString& p_strTablaFormato,
                           const QString& p_strDescripcion, bool p_booEditable,
                           const QString& p_strAvisoFormato = QString());
    bool booCargarEntidades(const std::shared_ptr<dao::Database>& p_Dtb);
    // Runs the wizard and returns when it has closed.
    void MostrarVentana();

    // One key of section "Importacion" of the settings file ("" when missing).
    QString strParametroIni(const QString& p_strNombre) const;
    void strParametroIni(const QString& p_strNombre, const QString& p_strValor);

    // Position from 1 of the entity of that name (case and blanks ignored); 0 when none.
    qint32 lngNumeroEntidad(const QString& p_strNombre) const;
    // The open wizard's Yes/No question; 0 when no wizard is open.
    qint32 PreguntaSiNo(const QString& p_strMensaje);

    // The entity or format at a position from 1 (nullptr when there is none).
    EntidadPtr objEntidad(qsizetype p_lngPosicion) const;
    EntidadPtr objEntidad(const QString& p_strNombre) const;
    FtoImportacionPtr objFormato(qsizetype p_lngPosicion) const;
    // The wizard while MostrarVentana runs.
    F_IMPORTAR* objVentana() const;

private:
    void Liberar();
    QPointer<F_IMPORTAR> m_ventana;
};
