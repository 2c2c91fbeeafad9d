#include "libs/database/storage/clsSGBD.h"

#include "common/MensajesPrograma.h"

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

using Msg = MensajesPrograma::Id;

// What the user reads of an engine error: the program's words naming the
// database; the engine's own text goes to the log.
QString strMotivo(const vb::Error& e, const QString& ruta) {
    return dao::errorFile(e).isEmpty() && ruta.isEmpty() ? e.description() : MensajesPrograma::strMotivoBD(e, ruta);
}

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
            m_errorApertura = e;
            if (sinMensajes) return false;
            const ui::Answer respuesta = ui::msgBox(strMotivo(e, ruta), ui::Icon::Exclamation, ui::Buttons::RetryCancel,
                                                    MensajesPrograma::texto(Msg::TituloBaseDatos));
            if (respuesta != ui::Answer::Retry) return false;
        }
    }
}

bool clsSGBD::booEjecutarSQL(const SentenciaSQL& sql, bool mensaje, bool mensajeSiDuplicado,
                             const DatabasePtr& db, qint32* codError) {
    m_lngUltimoError = 0;
    m_strUltimoError.clear();
    m_strMotivoUltimoError.clear();
    m_lngRegistrosAfectados = -1;
    try {
        if (!db || !db->isOpen()) throw dao::jetError(dao::jet::ObjectClosed);
        db->Execute(sql.strTexto(), sql.valores(), dao::dbFailOnError);
        m_lngRegistrosAfectados = db->RecordsAffected();
        return true;
    } catch (const vb::Error& e) {
        m_lngUltimoError = qint32(e.number());
        m_strUltimoError = e.description();
        // A database another workstation holds, full or failing is said in the
        // program's words; the statement's own faults keep the engine's text.
        if (!dao::errorFile(e).isEmpty() && !MensajesPrograma::booFalloDeSentencia(e))
            m_strMotivoUltimoError = MensajesPrograma::strMotivoBD(e, QString());
        // Refused before it wrote, in the words of whoever refused it.
        if (e.number() == dao::jet::LockedByUser) m_strMotivoUltimoError = e.description();
    } catch (const std::exception& e) {
        m_lngUltimoError = qint32(dao::jet::ReservedError);
        m_strUltimoError = QString::fromLocal8Bit(e.what());
    }
    if (mensaje && (mensajeSiDuplicado || m_lngUltimoError != dao::jet::DuplicateKey)) {
        const QString texto = m_strMotivoUltimoError.isEmpty()
                                  ? m_strUltimoError + QStringLiteral("\r\n\r\n") +
                                        SentenciaSQL::strOcultarValores(sql.strTexto())
                                  : m_strMotivoUltimoError;
        ui::msgBox(texto, ui::Icon::Information, ui::Buttons::OK, MensajesPrograma::texto(Msg::TituloGrabacion));
    }
    if (codError) *codError = m_lngUltimoError;
    return false;
}

QString clsSGBD::strMotivoApertura(const QString& ruta) const {
    return m_errorApertura ? strMotivo(*m_errorApertura, ruta) : m_strErrorApertura;
}

bool clsSGBD::booClaveDuplicada() const { return m_lngUltimoError == dao::jet::DuplicateKey; }
