/*
 * Keeps simple messages and screen texts in two collections in memory, both in two languages. The
 * two database loads share cargar, which runs the query and hands its rows to the matching add
 * method, so rows from a query and single entries are stored alike. Reading picks the language
 * through claveTexto at the time of the call, so strIdioma must be set before
 * Pantalla_CargarMensajes, and the call repeated after a change.
 */
#include "common/clsGesMsgSencillo.h"

#include "common/ControlesFormulario.h"
#include "common/PasosConAviso.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/conversion.h"
#include "platform/vb/strings.h"

#include <QCoreApplication>
#include <QWidget>

namespace CF = ControlesFormulario;

clsGesMsgSencillo::clsGesMsgSencillo()
    : m_mensajes(vb::Collection::create()), m_pantallas(vb::Collection::create()) {}

QString clsGesMsgSencillo::claveTexto() const {
    // These names must match the keys under which the add methods store the two texts.
    return m_idioma == u"E" ? QStringLiteral("TXT_EUS") : QStringLiteral("TXT_CAS");
}

// Runs the query and passes its rows one by one to agregarFila, which returns whether the row was
// stored. Nothing is cleared first, so a second load adds to the first; a row that fails ends the
// load, and the rows before it stay.
template <typename F>
bool clsGesMsgSencillo::cargar(const BFG_BAS::DatabasePtr& db, const QString& sql, const QString& titulo,
                               F agregarFila) {
    auto filas = vb::Collection::create();
    if (!BFG_BAS::booConsultaBaseDatos(db, filas, sql, 0, QStringLiteral("CODIGO"), false, false)) return false;
    PasosConAviso paso(titulo);
    for (const QVariant& item : *filas) {
        // Starts as false so that a row whose conversion fails before agregarFila returns also
        // ends the load.
        bool agregada = false;
        paso([&] { agregada = agregarFila(*vb::toCollection(item)); });
        if (!agregada) return false;
    }
    return !paso.fallo();
}

bool clsGesMsgSencillo::booCargarMensajesSimplesBD(const BFG_BAS::DatabasePtr& db, const QString& p_strSQL) {
    return cargar(db, p_strSQL, QStringLiteral("booCargarMensajesSimplesBD"), [this](const vb::Collection& f) {
        return booAgregarMensajeSimple(f.Item(1).toString(), f.Item(2).toString(), f.Item(3).toString());
    });
}

bool clsGesMsgSencillo::booCargarMensajesPantallaBD(const BFG_BAS::DatabasePtr& db, const QString& p_strSQL) {
    return cargar(db, p_strSQL, QStringLiteral("booCargarMensajesPantallaBD"), [this](const vb::Collection& f) {
        return booAgregarMensajePantalla(f.Item(1).toString(), f.Item(2).toString(), vb::CLng(f.Item(3)),
                                         f.Item(4).toString(), f.Item(5).toString());
    });
}

bool clsGesMsgSencillo::booAgregarMensajeSimple(const QString& p_strCodigo, const QString& p_strTxtCas,
                                                const QString& p_strTxtEus) {
    PasosConAviso paso(QStringLiteral("booAgregarMensajeSimple"));
    // " abc " is stored under "ABC"; strObtenerMensaje does not trim, so its caller passes the
    // bare code.
    const QString codigo = vb::UCase(vb::Trim(p_strCodigo));
    auto mensaje = vb::Collection::create();
    mensaje->Add(codigo, QStringLiteral("CODIGO"));
    mensaje->Add(p_strTxtCas, QStringLiteral("TXT_CAS"));
    mensaje->Add(p_strTxtEus, QStringLiteral("TXT_EUS"));
    paso([&] { m_mensajes->Add(mensaje, codigo); });
    return !paso.fallo();
}

bool clsGesMsgSencillo::booAgregarMensajePantalla(const QString& p_strPantalla, const QString& p_strControl,
                                                  qint32 p_lngIndex, const QString& p_strTxtCas,
                                                  const QString& p_strTxtEus) {
    PasosConAviso paso(QStringLiteral("booAgregarMensajePantalla"));
    paso([&] {
        auto texto = vb::Collection::create();
        texto->Add(vb::UCase(vb::Trim(p_strPantalla)), QStringLiteral("PANTALLA"));
        texto->Add(p_strControl, QStringLiteral("CONTROL_NAME"));
        texto->Add(p_lngIndex, QStringLiteral("CONTROL_INDEX"));
        texto->Add(p_strTxtCas, QStringLiteral("TXT_CAS"));
        texto->Add(p_strTxtEus, QStringLiteral("TXT_EUS"));
        // Added without a key, so a control may have several entries; they are applied in the
        // order added and the last one stays.
        m_pantallas->Add(texto);
    });
    return !paso.fallo();
}

QString clsGesMsgSencillo::strObtenerMensaje(const QString& p_strCodigo) {
    if (const auto mensaje = m_mensajes->find(p_strCodigo))
        return vb::toCollection(*mensaje)->Item(claveTexto()).toString();
    ui::msgBox(QStringLiteral("No se pudo encontrar el mensaje '%1' en el idioma '%2'.").arg(p_strCodigo, m_idioma),
               ui::Icon::Information, ui::Buttons::OK, QCoreApplication::applicationName());
    return QString();
}

void clsGesMsgSencillo::Pantalla_CargarMensajes(QWidget* ventana, QString p_strPantalla) {
    // Brought to the form in which booAgregarMensajePantalla stores it, since the comparison below
    // is exact.
    p_strPantalla = vb::UCase(vb::Trim(p_strPantalla));
    for (const QVariant& item : *m_pantallas) {
        const vb::CollectionPtr entrada = vb::toCollection(item);
        if (entrada->Item("PANTALLA").toString() != p_strPantalla) continue;
        const QString nombre = entrada->Item("CONTROL_NAME").toString();
        const qint32 indice = entrada->Item("CONTROL_INDEX").toInt();
        const QString texto = entrada->Item(claveTexto()).toString();
        // No name and index 0 stand for the window itself.
        if (nombre.isEmpty() && indice == 0) {
            if (ventana) ventana->setWindowTitle(texto);
            continue;
        }
        QObject* control = CF::Buscar(ventana, nombre, indice, true);
        if (!control) {
            ui::msgBox(QStringLiteral("No se encuentra el control %1(%2) de la pantalla '%3'.")
                           .arg(nombre)
                           .arg(indice)
                           .arg(p_strPantalla),
                       ui::Icon::Information, ui::Buttons::OK, QString());
            // A missing control does not stop the entries after it.
            continue;
        }
        PasosConAviso::silenciosos()([&] { CF::Caption(control, texto); });
    }
}
