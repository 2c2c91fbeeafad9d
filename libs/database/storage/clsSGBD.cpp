#include "libs/database/storage/clsSGBD.h"

#include "platform/dao/database.h"
#include "platform/dao/dbengine.h"
#include "platform/dao/jeterror.h"
#include "platform/dao/options.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/error.h"

namespace {

// One engine for the whole library: it keeps only its settings, so sharing
// it costs nothing and keeps them alike for every database.
const dao::DBEngine& motor() {
    static const dao::DBEngine engine;
    return engine;
}

const QString kTituloBaseDatos = QStringLiteral("Base de Datos");
const QString kTituloGrabacion = QStringLiteral("Error de grabación en Base de Datos ");

}  // namespace

bool clsSGBD::booAbrirBaseDatos(DatabasePtr& db, const QString& ruta, bool exclusivo, bool soloLectura,
                                bool sinMensajes) {
    for (;;) {
        try {
            db = motor().OpenDatabase(ruta, exclusivo, soloLectura);
            return true;
        } catch (const vb::Error& e) {
            db.reset();
            m_lngErrorApertura = e.number();
            m_strErrorApertura = e.description();
            if (sinMensajes) return false;
            const ui::Answer respuesta =
                ui::msgBox(e.description(), ui::Icon::Exclamation, ui::Buttons::RetryCancel, kTituloBaseDatos);
            if (respuesta != ui::Answer::Retry) return false;
        }
    }
}

bool clsSGBD::booEjecutarSQL(const SentenciaSQL& sql, bool mensaje, bool mensajeSiDuplicado,
                             const DatabasePtr& db, qint32* codError) {
    m_lngUltimoError = 0;
    m_strUltimoError.clear();
    m_lngRegistrosAfectados = -1;
    try {
        if (!db || !db->isOpen()) throw dao::jetError(dao::jet::ObjectClosed);
        db->Execute(sql.strTexto(), sql.valores(), dao::dbFailOnError);
        m_lngRegistrosAfectados = db->RecordsAffected();
        return true;
    } catch (const vb::Error& e) {
        m_lngUltimoError = qint32(e.number());
        m_strUltimoError = e.description();
    } catch (const std::exception& e) {
        m_lngUltimoError = qint32(dao::jet::ReservedError);
        m_strUltimoError = QString::fromLocal8Bit(e.what());
    }
    if (mensaje && (mensajeSiDuplicado || m_lngUltimoError != dao::jet::DuplicateKey)) {
        const QString texto =
            m_strUltimoError + QStringLiteral("\r\n\r\n") + SentenciaSQL::strOcultarValores(sql.strTexto());
        ui::msgBox(texto, ui::Icon::Information, ui::Buttons::OK, kTituloGrabacion);
    }
    if (codError) *codError = m_lngUltimoError;
    return false;
}

bool clsSGBD::booClaveDuplicada() const { return m_lngUltimoError == dao::jet::DuplicateKey; }
