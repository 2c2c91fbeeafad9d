/*
 * Empties, probes and edits keyed collections; a null pointer is first raised as a vb::Error, so
 * the key tests and the replacement meet it by the same route as other collection errors.
 */
#include "common/BFG_COL.h"

#include "platform/ui/dialogs.h"
#include "platform/vb/error.h"

namespace {

vb::Collection& existente(const vb::CollectionPtr& coleccion) {
    if (!coleccion) throw vb::Error::standard(vb::err::ObjectRequired);
    return *coleccion;
}

QString claveNormalizada(const QString& clave) { return clave.toUpper().trimmed(); }

template <typename F>
void paso(F&& cuerpo) {
    ui::trapErrorsVoid(QStringLiteral("SustituirElementoConClave"), std::forward<F>(cuerpo));
}

}  // namespace

namespace BFG_COL {

void VaciarColeccion(const vb::CollectionPtr& coleccion) {
    if (coleccion) coleccion->Clear();
}

bool booExisteClave(const QString& clave, const vb::CollectionPtr& coleccion) {
    try {
        vb::Collection& c = existente(coleccion);
        c.Add(QString(), claveNormalizada(clave));
        // The probe was added without a position, so it lies last and goes by number.
        c.Remove(c.Count());
        return false;
    } catch (const vb::Error&) {
        return true;
    }
}

bool booExisteClaveLectura(const QString& clave, const vb::CollectionPtr& coleccion) {
    try {
        existente(coleccion).Item(claveNormalizada(clave));
        return true;
    } catch (const vb::Error&) {
        return false;
    }
}

// The old item must go before the new one can take its key. Replacing B in A, B, C gives A, mark,
// B, C; A, mark, C; A, B, mark, C; A, B, C. The key is used as given, not normalised as in the key
// tests.
void SustituirElementoConClave(const vb::CollectionPtr& coleccion, const QString& clave, const QString& valor) {
    // A placeholder marks the place while the old item goes and the new one comes.
    const QString temporal = QStringLiteral("*#@_") + clave + QStringLiteral("_#*");
    paso([&] { existente(coleccion).AddBefore(QString(), temporal, clave); });
    paso([&] { existente(coleccion).Remove(clave); });
    paso([&] { existente(coleccion).AddBefore(valor, clave, temporal); });
    paso([&] { existente(coleccion).Remove(temporal); });
}

}  // namespace BFG_COL
