/*
 * Describes fixed-width text records as nested collections and uses these descriptions to write
 * lines, recognise them and cut them back into values. A format keeps its records under FTO_REGS;
 * a record keeps its fields under REG_CPOS, and those that identify it under REG_CPOS_TIPO as
 * well. ObtenerValoresCalculados has to run after the last field is added and before a line is
 * read, because reading relies on the positions it stores, while writing needs only the lengths.
 * Separately, a stretch of bytes can be copied out of a file into a string or another file.
 */
#include "libs/print/formats/BFG_FOR_FIC.h"

#include "common/BFG_FIC.h"
#include "common/ErrorFichero.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/error.h"
#include "platform/vb/strings.h"
#include "platform/win/codepage.h"

#include <QFile>

#include <cerrno>

namespace BFG_FOR_FIC {

namespace {

// Upper limit in bytes for one step of a file copy, so that a long stretch is not held in memory
// whole: 12000 bytes go as 5000, 5000 and 2000.
constexpr qint64 kBloque = 5000;

// Names pass through here when stored, and colRegistroFormato does the same when searching, so "
// cab " and "CAB" are one key.
QString normal(const QString& s) { return vb::UCase(vb::Trim(s)); }

qint32 entero(const vb::CollectionPtr& c, const char* clave) { return c->Item(clave).toInt(); }

// A look-up of the structure's own list, with its own box when it is missing.
vb::CollectionPtr lista(const vb::CollectionPtr& c, const char* clave, const QString& mensaje) {
    // A null collection is treated like a missing key: the box appears and the caller gets
    // nullptr, which it must test before use.
    const auto item = c ? c->find(QString::fromLatin1(clave)) : std::nullopt;
    if (item && vb::isCollection(*item)) return vb::toCollection(*item);
    ui::msgBox(mensaje, ui::Icon::Information);
    return nullptr;
}

}  // namespace

vb::CollectionPtr colNuevoFormato(const QString& p_strNombre) {
    return ui::trapErrors(QStringLiteral("colNuevoFormato"), vb::CollectionPtr(), [&] {
        auto f = vb::Collection::create();
        f->Add(normal(p_strNombre), QStringLiteral("FTO_NOM"));
        f->Add(vb::Collection::create(), QStringLiteral("FTO_REGS"));
        return f;
    });
}

vb::CollectionPtr colNuevoRegistro(const QString& p_strNombre) {
    return ui::trapErrors(QStringLiteral("colNuevoRegistro"), vb::CollectionPtr(), [&] {
        auto r = vb::Collection::create();
        r->Add(normal(p_strNombre), QStringLiteral("REG_NOM"));
        r->Add(vb::Collection::create(), QStringLiteral("REG_CPOS"));
        r->Add(vb::Collection::create(), QStringLiteral("REG_CPOS_TIPO"));
        return r;
    });
}

vb::CollectionPtr colNuevoCampo(const QString& p_strNombre, const QString& p_strTipo, qint32 p_lngLongitud,
                                const QString& p_strValor, bool p_booDefineTipo, const vb::CollectionPtr& p_Registro) {
    auto c = ui::trapErrors(QStringLiteral("colNuevoCampo"), vb::CollectionPtr(), [&] {
        auto campo = vb::Collection::create();
        campo->Add(normal(p_strNombre), QStringLiteral("CPO_NOM"));
        campo->Add(normal(p_strTipo), QStringLiteral("CPO_TIP"));
        campo->Add(p_lngLongitud, QStringLiteral("CPO_LON"));
        // The fixed value is trimmed and put in upper case too, so "ab" is written as AB.
        // booIdentificarRegistro compares with this stored form, and a line holding "ab" does not
        // match it.
        campo->Add(normal(p_strValor), QStringLiteral("CPO_VAL"));
        campo->Add(p_booDefineTipo, QStringLiteral("CPO_DEFINE_TIPO"));
        return campo;
    });
    // When a record is given, the field is also added to it. If that fails, the caller gets
    // nullptr and not a field that belongs to no record.
    if (c && p_Registro && !booAgregarCampo(p_Registro, c)) return nullptr;
    return c;
}

bool booAgregarRegistro(const vb::CollectionPtr& p_Formato, const vb::CollectionPtr& p_Registro) {
    return ui::trapErrors(QStringLiteral("booAgregarRegistro"), false, [&] {
        // The order of adding counts, because booIdentificarRegistro takes the first record that
        // matches.
        p_Formato->collection(QStringLiteral("FTO_REGS"))->Add(p_Registro, p_Registro->Item("REG_NOM").toString());
        return true;
    });
}

bool booAgregarCampo(const vb::CollectionPtr& p_Registro, const vb::CollectionPtr& p_Campo) {
    return ui::trapErrors(QStringLiteral("booAgregarCampo"), false, [&] {
        const QString nombre = p_Campo->Item("CPO_NOM").toString();
        const vb::CollectionPtr campos = p_Registro->collection(QStringLiteral("REG_CPOS"));
        const vb::CollectionPtr tipo = p_Registro->collection(QStringLiteral("REG_CPOS_TIPO"));
        // Checked first, so that a failed add leaves neither list changed.
        if (campos->Exists(nombre)) throw vb::Error::standard(vb::err::KeyAlreadyAssociated);
        campos->Add(p_Campo, nombre);
        // Both lists must hold the same field object: ObtenerValoresCalculados stores the
        // positions through REG_CPOS, and booIdentificarRegistro reads them through REG_CPOS_TIPO.
        if (p_Campo->Item("CPO_DEFINE_TIPO").toBool()) tipo->Add(p_Campo, nombre);
        return true;
    });
}

vb::CollectionPtr colRegistrosFormato(const vb::CollectionPtr& p_Formato) {
    return lista(p_Formato, "FTO_REGS", QStringLiteral("No se encontró la colección de registros del formato."));
}

vb::CollectionPtr colCamposRegistro(const vb::CollectionPtr& p_Registro) {
    return lista(p_Registro, "REG_CPOS", QStringLiteral("No se encontró la colección de campos del registro."));
}

vb::CollectionPtr colCamposTipoRegistro(const vb::CollectionPtr& p_Registro) {
    return lista(p_Registro, "REG_CPOS_TIPO",
                 QStringLiteral("No se encontró la colección de campos tipo del registro."));
}

vb::CollectionPtr colRegistroFormato(const vb::CollectionPtr& p_Formato, const QString& p_strNombre) {
    // Errors are caught here and not by trapErrors so that the box can name the record asked for.
    // Either way the result is nullptr.
    try {
        return p_Formato->collection(QStringLiteral("FTO_REGS"))->collection(normal(p_strNombre));
    } catch (const vb::Error& e) {
        ui::msgBox(QStringLiteral("Error al recuperar el registro '") + p_strNombre +
                       QStringLiteral("' del formato. Error: ") + e.description(),
                   ui::Icon::Information);
    } catch (...) {
        ui::reportCurrentException(QString());
    }
    return nullptr;
}

void ObtenerValoresCalculados(const vb::CollectionPtr& p_Formato) {
    ui::trapErrorsVoid(QStringLiteral("ObtenerValoresCalculados"), [&] {
        for (const QVariant& r : *p_Formato->collection(QStringLiteral("FTO_REGS"))) {
            qint32 posicion = 1;
            for (const QVariant& c : *vb::toCollection(r)->collection(QStringLiteral("REG_CPOS"))) {
                const vb::CollectionPtr campo = vb::toCollection(c);
                // Positions count from 1 and include both ends: lengths 3, 5 and 2 give 1-3, 4-8
                // and 9-10. A field of length 0 at position 11 gets the end 10 and takes no room,
                // so a field after it would start at 11 too.
                const qint32 fin = posicion + entero(campo, "CPO_LON") - 1;
                for (const auto& [clave, valor] : {std::pair{"POS_INI", posicion}, std::pair{"POS_FIN", fin}}) {
                    // Replacing an existing position lets the calculation be run again after more
                    // fields are added.
                    if (campo->Exists(QString::fromLatin1(clave))) campo->Replace(QString::fromLatin1(clave), valor);
                    else campo->Add(valor, QString::fromLatin1(clave));
                }
                posicion = fin + 1;
            }
        }
    });
}

QString strValorCampo(const vb::CollectionPtr& p_Campo, const QString& p_strValor) {
    return ui::trapErrors(QStringLiteral("strValorCampo"), QString(), [&] {
        const qint32 ancho = entero(p_Campo, "CPO_LON");
        if (p_Campo->Item("CPO_TIP").toString() == QLatin1String("NUM")) {
            QString digitos;
            // Everything but the digits 0 to 9 is dropped, signs and decimal marks included:
            // "-12,5" in a width of 5 becomes 00125.
            for (const QChar c : p_strValor)
                if (c >= u'0' && c <= u'9') digitos += c;
            if (ancho <= 0) return digitos;
            // A number too long loses its leading digits, so "123456" in a width of 4 gives 3456.
            // An empty value becomes all zeros.
            return digitos.size() > ancho ? digitos.right(ancho) : digitos.rightJustified(ancho, u'0');
        }
        const QString texto = vb::Trim(p_strValor);
        if (ancho <= 0) return texto;
        // Other types are cut and padded on the right: in a width of 4, "ABCDEF" gives ABCD, and
        // "AB" gets two blanks. With no width the trimmed text goes out whole.
        return texto.size() > ancho ? texto.left(ancho) : texto.leftJustified(ancho, u' ');
    });
}

QString strGenerarRegistro(const vb::CollectionPtr& p_Registro, const vb::CollectionPtr& p_Valores) {
    // Kept outside the lambda because the loop goes on after a missing value, so that each missing
    // field is reported before the line is discarded.
    bool falta = false;
    const QString linea = ui::trapErrors(QStringLiteral("strGenerarRegistro"), QString(), [&] {
        QString l;
        for (const QVariant& c : *p_Registro->collection(QStringLiteral("REG_CPOS"))) {
            const vb::CollectionPtr campo = vb::toCollection(c);
            QString valor;
            if (campo->Item("CPO_DEFINE_TIPO").toBool()) {
                // The format's own value is used here, and one supplied by the caller under this
                // name is ignored.
                valor = campo->Item("CPO_VAL").toString();
            } else {
                const QString nombre = campo->Item("CPO_NOM").toString();
                // A null set of values counts as every value missing. The search uses the stored
                // upper-case name.
                const auto v = p_Valores ? p_Valores->find(nombre) : std::nullopt;
                if (v) {
                    valor = v->toString();
                } else {
                    ui::msgBox(vb::Error::standardDescription(vb::err::InvalidProcedureCall), ui::Icon::Information,
                               ui::Buttons::OK, QStringLiteral("strGenerarRegistro"));
                    ui::msgBox(QStringLiteral("No se pudo recuperar el valor del campo '") + nombre +
                                   QStringLiteral("'."),
                               ui::Icon::Information);
                    falta = true;
                }
            }
            l += strValorCampo(campo, valor);
        }
        return l;
    });
    // A line with an invented field would be taken for the document's own.
    return falta ? QString() : linea;
}

QString strExtraerCampoRegistro(const QString& p_strLinea, const vb::CollectionPtr& p_Campo) {
    return ui::trapErrors(QStringLiteral("strExtraerCampoRegistro"), QString(), [&] {
        const qint32 inicio = entero(p_Campo, "POS_INI");
        // A length of 0 means the rest of the line: starting at 4 in a line of 10 characters, it
        // takes 4 to 10.
        qint32 fin = entero(p_Campo, "CPO_LON") == 0 ? qint32(p_strLinea.size()) : entero(p_Campo, "POS_FIN");
        if (p_strLinea.size() < inicio) return QString();
        // A line that ends inside the field yields the part that is there: for "ABCDE" and the
        // field 4-8 the end becomes 5 and the result is DE.
        fin = qMin<qint32>(fin, qint32(p_strLinea.size()));
        // The line is known to reach the start by now, so only a negative length gets caught here.
        // Without this, mid would read a count of -1 as the rest of the line.
        if (fin < inicio) return QString();
        return vb::Trim(p_strLinea.mid(inicio - 1, fin - inicio + 1));
    });
}

vb::CollectionPtr colValoresRegistro(const QString& p_strLinea, const vb::CollectionPtr& p_Registro) {
    return ui::trapErrors(QStringLiteral("colValoresRegistro"), vb::CollectionPtr(), [&] {
        auto valores = vb::Collection::create();
        for (const QVariant& c : *p_Registro->collection(QStringLiteral("REG_CPOS"))) {
            const vb::CollectionPtr campo = vb::toCollection(c);
            // Every field gets an entry, empty if the line is too short, under the same name that
            // strGenerarRegistro looks up. Padding blanks are gone, but the leading zeros of a
            // number stay.
            valores->Add(strExtraerCampoRegistro(p_strLinea, campo), campo->Item("CPO_NOM").toString());
        }
        return valores;
    });
}

bool booIdentificarRegistro(const vb::CollectionPtr& p_Formato, const QString& p_strLinea, QString& p_strNombre) {
    return ui::trapErrors(QStringLiteral("booIdentificarRegistro"), false, [&] {
        const auto registros = p_Formato ? p_Formato->find(QStringLiteral("FTO_REGS")) : std::nullopt;
        // A null format or a missing list simply means no match, without the box that
        // colRegistrosFormato would show.
        if (!registros || !vb::isCollection(*registros)) return false;
        for (const QVariant& r : *vb::toCollection(*registros)) {
            const vb::CollectionPtr registro = vb::toCollection(r);
            // A record with no identifying fields keeps this true and so takes any line that no
            // earlier record has claimed.
            bool coincide = true;
            for (const QVariant& c : *registro->collection(QStringLiteral("REG_CPOS_TIPO"))) {
                const vb::CollectionPtr campo = vb::toCollection(c);
                if (strExtraerCampoRegistro(p_strLinea, campo) != campo->Item("CPO_VAL").toString()) {
                    coincide = false;
                    break;
                }
            }
            if (coincide) {
                // The name is written only on a match; otherwise the caller's variable keeps what
                // it had.
                p_strNombre = registro->Item("REG_NOM").toString();
                return true;
            }
        }
        return false;
    });
}

bool booExtraerCadenadeFichero(const QString& p_strFichero, qint64 p_lngInicio, qint64 p_lngLongitud,
                               QString& p_strDestino, bool p_booAFichero) {
    return ui::trapErrors(QStringLiteral("booExtraerCadenadeFichero"), false, [&] {
        // The start counts from 1 and the length is in bytes: in a file of 100 bytes, start 91
        // allows a length of 10 but not 11. A length of 0 is accepted and gives an empty string or
        // file.
        if (p_lngInicio < 1 || p_lngLongitud < 0) return false;
        QFile origen(BFG_FIC::strRutaSistema(p_strFichero));
        if (!origen.open(QIODevice::ReadOnly)) throw ErrorFichero::desdeFichero(origen);
        // The stretch must lie wholly in the file: a short read would leave a
        // piece of some other content, or nothing, where the caller expects it.
        if (p_lngInicio - 1 + p_lngLongitud > origen.size()) return false;
        if (!origen.seek(p_lngInicio - 1)) throw ErrorFichero::desdeFichero(origen);
        if (!p_booAFichero) {
            p_strDestino.clear();
            const QByteArray bytes = origen.read(p_lngLongitud);
            // The count is checked on the raw bytes, before they are turned into text.
            if (bytes.size() != p_lngLongitud) throw ErrorFichero::desdeFichero(origen);
            p_strDestino = win::fromAnsi(bytes);
            return true;
        }
        // In this mode the parameter is a file name going in and out: left empty, it receives a
        // temporary name, through which the caller finds the file.
        if (p_strDestino.isEmpty()) p_strDestino = BFG_FIC::strNombreFicheroTemporal(QStringLiteral("VOV"));
        if (p_strDestino.isEmpty()) return false;
        BFG_FIC::booBorrarFichero(p_strDestino);
        QFile destino(BFG_FIC::strRutaSistema(p_strDestino));
        if (!destino.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw ErrorFichero::desdeFichero(destino);
        for (qint64 resto = p_lngLongitud; resto > 0;) {
            const QByteArray bloque = origen.read(qMin(kBloque, resto));
            // An empty block while bytes are still due means the read failed or the file shrank.
            // Without the throw, resto would stay the same and the loop would not end.
            if (bloque.isEmpty()) throw ErrorFichero::desdeFichero(origen);
            if (destino.write(bloque) != bloque.size()) throw ErrorFichero::desdeFichero(destino);
            resto -= bloque.size();
        }
        // Written bytes may still sit in the buffer of QFile, so a full disk might only show up
        // here, before success is reported.
        if (!destino.flush()) throw ErrorFichero::desdeFichero(destino);
        return true;
    });
}

}  // namespace BFG_FOR_FIC
