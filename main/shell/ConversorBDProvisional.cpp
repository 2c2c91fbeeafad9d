/*
 * Reads a database's layout version from T_VERSION, or puts into words why it cannot be read. Both
 * functions open the file shared and read-only and run the same query, so the second meets the
 * failure that the first reduces to an empty result. The class delegates its version reading here
 * and converts nothing.
 */
#include "main/shell/ConversorBDProvisional.h"

#include "common/MensajesPrograma.h"

#include "platform/dao/database.h"
#include "platform/dao/dbengine.h"
#include "platform/dao/jeterror.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/error.h"

#include <QFileInfo>

std::optional<long> lngLeerVersionBD(const QString& rutaBD) {
    if (!QFileInfo(rutaBD).isFile()) return std::nullopt;
    try {
        auto bd = dao::DBEngine().OpenDatabase(rutaBD, false, true);
        auto rs = bd->OpenRecordset(QStringLiteral("SELECT MAX(NUMERO) FROM T_VERSION"), dao::dbOpenSnapshot,
                                    dao::dbReadOnly | dao::dbForwardOnly);
        // MAX over an empty table still yields one row, holding Null; that fails the conversion
        // below and gives 0. Rows 3 and 5 give 5.
        const QVariant valor = rs->RecordCount() == 1 ? rs->Fields(0).Value() : QVariant();
        rs->Close();
        bd->Close();
        bool ok = false;
        const long version = valor.toLongLong(&ok);
        return ok ? version : 0;
    } catch (const vb::Error&) {
        // Kept apart from 0, which stands for a readable but empty T_VERSION.
        return std::nullopt;
    }
}

QString strVersionIlegible(const QString& rutaBD) {
    try {
        auto bd = dao::DBEngine().OpenDatabase(rutaBD, false, true);
        auto rs = bd->OpenRecordset(QStringLiteral("SELECT MAX(NUMERO) FROM T_VERSION"), dao::dbOpenSnapshot,
                                    dao::dbReadOnly | dao::dbForwardOnly);
        rs->Close();
        bd->Close();
        return QString();
    } catch (const vb::Error& e) {
        // A database without the version table is none of the program's.
        if (e.number() == dao::jet::InputTableNotFound || e.number() == dao::jet::TooFewParameters) {
            MensajesPrograma::strMotivoBD(e, rutaBD);  // the engine's text to the log
            return MensajesPrograma::texto(MensajesPrograma::Id::BDDanada, {rutaBD});
        }
        return MensajesPrograma::strMotivoBD(e, rutaBD);
    }
}

std::optional<long> ConversorBDProvisional::lngVersionBD(const QString& rutaBD) { return lngLeerVersionBD(rutaBD); }

// Neither database is touched, and false tells the caller that no data were carried over.
bool ConversorBDProvisional::booTranspasarDatos(const QString& origen, const QString&) {
    ui::msgBox(QStringLiteral("La base de datos ") + origen +
                   QStringLiteral(" es de una versión anterior y este programa todavía no puede convertirla."),
               ui::Icon::Information, ui::Buttons::OK, QStringLiteral("Conversión de base de datos"));
    return false;
}

// The data flag is not kept, and a table registered twice is listed twice.
bool ConversorBDProvisional::booAgregarTabla(const QString& tabla, bool) {
    m_tablas << tabla;
    return true;
}
