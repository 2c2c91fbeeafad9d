// The design check: every table (or stored query) and field a design list names.
#include "libs/database/storage/clsSGBD.h"
#include "platform/dao/database.h"
#include "platform/dao/jeterror.h"
#include "platform/dao/querydef.h"
#include "platform/dao/tabledef.h"
#include "platform/ui/dialogs.h"

namespace {

const QString kTituloComprobacion = QStringLiteral("Comprobación del diseño de la Base de Datos");

void avisar(const QString& texto) {
    ui::msgBox(texto, ui::Icon::Information, ui::Buttons::OK, kTituloComprobacion);
}

QString strElemento(const vb::Collection& entrada, const char* clave) {
    const auto item = entrada.find(QString::fromLatin1(clave));
    return item ? item->toString() : QString();
}

}  // namespace

// The list is used up as it is checked: each entry leaves diseno before its check, so success
// leaves it empty and a failure leaves just the entries after the bad one. An empty list gives
// true without db being looked at.
bool clsSGBD::booValidarDisenoBaseDatos(const DatabasePtr& db, const vb::CollectionPtr& diseno) {
    return ui::trapErrors(QStringLiteral("Validación del diseño de la base de datos"), false, [&] {
        while (!diseno->isEmpty()) {
            const vb::CollectionPtr entrada = vb::toCollection(diseno->Item(1));
            diseno->Remove(1);
            if (!booComprobarTabla(db, *entrada)) return false;
        }
        return true;
    });
}

// Looks for a table first and a stored query second, so a name that both carry is checked as a
// table. The first thing missing gets one box and ends the check.
bool clsSGBD::booComprobarTabla(const DatabasePtr& db, const vb::Collection& entrada) {
    if (!db || !db->isOpen()) throw dao::jetError(dao::jet::ObjectClosed);
    const QString nombre = strElemento(entrada, "TABLA");
    const auto itemCampos = entrada.find(QStringLiteral("CAMPOS"));
    QString clase = QStringLiteral("Tabla");
    dao::Fields campos;
    // An empty name skips both lookups and ends in the box with '' as the name.
    if (!nombre.isEmpty() && db->hasTableDef(nombre)) {
        campos = db->TableDefs(nombre).Fields();
    } else if (!nombre.isEmpty() && db->hasQueryDef(nombre)) {
        clase = QStringLiteral("consulta");
        campos = db->QueryDefs(nombre)->Fields();
    } else {
        avisar(QStringLiteral("No existe la tabla ni la consulta '") + nombre + QStringLiteral("' en la base de datos."));
        return false;
    }
    // No CAMPOS item gives a null list and counts as a missing field with an empty name, whereas a
    // list that is present but empty passes once the table or query exists.
    const vb::CollectionPtr lista = itemCampos ? vb::toCollection(*itemCampos) : nullptr;
    if (!lista) {
        avisar(QStringLiteral("No existe el campo '' en la ") + clase + QStringLiteral(" '") + nombre +
               QStringLiteral("' de la base de datos."));
        return false;
    }
    while (!lista->isEmpty()) {
        const QString campo = lista->Item(1).toString();
        lista->Remove(1);
        if (!campos.contains(campo)) {
            avisar(QStringLiteral("No existe el campo '") + campo + QStringLiteral("' en la ") + clase +
                   QStringLiteral(" '") + nombre + QStringLiteral("' de la base de datos."));
            return false;
        }
    }
    return true;
}
