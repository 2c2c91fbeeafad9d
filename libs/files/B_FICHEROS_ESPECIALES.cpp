/*
 * Writes a list of texts as one header record and splits such a record again with a small state
 * machine. Errors are trapped in both directions.
 */
#include "libs/files/B_FICHEROS_ESPECIALES.h"

#include "platform/ui/dialogs.h"
#include "platform/vb/error.h"
#include "platform/vb/strings.h"

namespace B_FICHEROS_ESPECIALES {

QString strComponerRegistroEspecial(const vb::Collection& p_Datos) {
    return ui::trapErrors(QStringLiteral("Componer Registro"), QString(), [&] {
        QString registro;
        for (const QVariant& v : p_Datos) {
            // A nested collection has no written form, so it fails the whole record instead of
            // leaving a gap that would shift later positions.
            if (vb::isCollection(v)) throw vb::Error::standard(vb::err::TypeMismatch);
            // Even an empty item leaves its braces, so only the first item finds the text empty:
            // two empty items give "{},{}".
            if (!registro.isEmpty()) registro += u',';
            registro += u'{' + vb::Trim(v.toString()) + u'}';
        }
        return registro;
    });
}

bool booDescomponerRegistroEspecial(const QString& p_strRegistro, vb::Collection& p_Datos) {
    return ui::trapErrors(QStringLiteral("Descomponer Registro"), false, [&] {
        p_Datos.Clear();
        enum class Estado { AntesDeItem, EnItem, TrasItem } estado = Estado::AntesDeItem;
        QString item;
        for (const QChar c : p_strRegistro) {
            switch (estado) {
            case Estado::AntesDeItem:
                if (c == u'{') {
                    item.clear();
                    estado = Estado::EnItem;
                }
                break;
            case Estado::EnItem:
                if (c == u'}') {
                    p_Datos.Add(vb::Trim(item));
                    estado = Estado::TrasItem;
                } else {
                    item += c;
                }
                break;
            // After an item, everything up to the next comma is skipped, braces included:
            // "{a}x{b},{c}" gives a and c.
            case Estado::TrasItem:
                if (c == u',') estado = Estado::AntesDeItem;
                break;
            }
        }
        return true;
    });
}

}  // namespace B_FICHEROS_ESPECIALES
