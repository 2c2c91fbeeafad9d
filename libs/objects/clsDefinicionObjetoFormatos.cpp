// The texts of a value for the screen and printing (PAN), the fixed-format
// file (FIC) and the table of boxes, and the keyed value maps built from them.
#include "libs/objects/clsDefinicionObjeto.h"

#include "common/BFG_BAS.h"
#include "common/FCC.h"
#include "libs/objects/ReglasLectura.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/conversion.h"
#include "platform/vb/currency.h"
#include "platform/vb/error.h"
#include "platform/vb/format.h"
#include "platform/vb/variant.h"

#include <limits>

namespace {


// Amounts go through Currency, a scaled integer, so the texts built from it carry no binary
// rounding of a double.
vb::Currency importe(const QVariant& valor) { return vb::CCur(valor); }

// The value as the database and the file write it (a decimal point), trimmed.
QString textoPlano(const QVariant& valor) { return BFG_BAS::strValorTexto(valor).trimmed(); }

// Only a blank or non-numeric text is kept apart from zero: "abc" and "" give false, 0 and "0"
// give true. Callers turn a true into an empty text and write anything else as it stands.
bool esCero(const QVariant& valor) {
    if (vb::IsNumberType(valor)) return vb::CDbl(valor) == 0;
    // IsNumeric comes before CDbl, so a text that is no number is never converted.
    return vb::IsNumeric(valor) && !valor.toString().trimmed().isEmpty() && vb::CDbl(valor) == 0;
}

// "DD-MM-YYYY" to "YYYY-MM-DD" or "YYYYMMDD".
QString anioPrimero(const QString& fecha, const QString& separador) {
    // Without this, an empty date would come out as its separators alone ("--").
    if (fecha.isEmpty()) return QString();
    // Cut by position, so the text must already have two-digit day and month: "31-12-2024" gives
    // "2024", "12" and "31", joined as "2024-12-31", or "20241231" with an empty separator.
    return fecha.mid(6, 4) + separador + fecha.mid(3, 2) + separador + fecha.left(2);
}

// The amount times 10 to the power of its decimals, exactly.
vb::Currency desplazado(const QVariant& valor, qint32 decimales) {
    // The raw integer is multiplied and its scale left alone, so the amount itself grows: 12.5
    // with 2 decimals becomes 1250. With 0 or fewer decimals the loop does not run and the amount
    // is unchanged.
    qint64 bruto = importe(valor).raw();
    for (qint32 i = 0; i < decimales; ++i) {
        // Checked before multiplying, since overflow of a signed integer is undefined behaviour in
        // C++. A value within max / 10 and min / 10 still fits after one more step.
        if (bruto > std::numeric_limits<qint64>::max() / 10 || bruto < std::numeric_limits<qint64>::min() / 10)
            throw vb::Error::standard(vb::err::Overflow);
        bruto *= 10;
    }
    return vb::Currency::fromRaw(bruto);
}

// Used for the numeric fields of the fixed-format file; a null text counts as empty too.
QString conCeroSiVacio(const QString& texto) { return texto.isEmpty() ? QStringLiteral("0") : texto; }

// The key form of the value maps: counter 12 is stored under "K_12". The table of boxes builds the
// same form from its box number.
QString clave(qint32 numero) { return QStringLiteral("K_") + QString::number(numero); }

// A text or a key (folded once too) made once from a reading that no longer changes.
bool porHacer(const QString& guardado) { return guardado.isNull(); }
// Null, not empty, is the mark of "not made yet".
bool porHacer(const vb::Key& guardada) { return guardada.text().isNull(); }
// The reference returned points into the row, so it lasts as long as the row does. `hacer` runs
// only the first time; whatever it builds must depend only on readings that stay fixed while the
// row exists, because later calls do not compare it again.
template <typename T, typename F>
const T& hecho(T& guardado, F&& hacer) {
    if (porHacer(guardado)) guardado = T(hacer());
    return guardado;
}

// The instance's items walked beside the rows: the item at the row's place
// when it is there under the row's own CAMPO, which is then the item a look-up
// by that name gives (keys are unique). Instances made by the manager hold
// their properties so; any other instance falls back to the look-up by name.
class Cursor {
public:
    // Nothing is walked when the pass writes into the instance itself.
    Cursor(const vb::CollectionPtr& instancia, const vb::CollectionPtr& destino) {
        // When nothing is to be walked both iterators stay default-made and equal, so siguiente
        // gives null for every row and the values are looked up by name.
        if (instancia && instancia != destino) {
            m_it = instancia->begin();
            m_fin = instancia->end();
        }
    }
    // Must be called once for each row, in row order, including rows the pass then skips;
    // otherwise the two walks drift apart. The pointer leads into the instance, so it holds only
    // while the instance is unchanged.
    const QVariant* siguiente(const QString& campo) {
        if (m_it == m_fin) return nullptr;
        // A mismatch costs a look-up and nothing else. With rows A, B, C and an instance holding
        // A, X, C, the calls give A's item, null, and C's item, because the step forward happens
        // whether or not the names agree.
        const QVariant* valor = m_it.key() == campo ? &*m_it : nullptr;
        ++m_it;
        return valor;
    }

private:
    // The cursor does not own the instance; the caller's pointer has to keep it alive during the
    // pass.
    vb::Collection::const_iterator m_it, m_fin;
};

// The item of the table of boxes before its texts go in.
const vb::Collection& itemTablaVacio() {
    // Built on first use and shared afterwards. The order matters: agregarItemTablaPartidas fills
    // PARTIDA and VALOR by position, 1 and 2.
    static const vb::Collection item = [] {
        vb::Collection c;
        c.Add(QString(), QStringLiteral("PARTIDA"));
        c.Add(QString(), QStringLiteral("VALOR"));
        return c;
    }();
    return item;
}

}  // namespace

// Three steps: the row's copy if it has one, else the reading by name, else nothing more than that
// reading's own result. A null row means reading by name on every call.
template <typename T, typename F>
T clsDefinicionObjeto::deFila(Fila* f, std::optional<T> Leidos::*lectura, F&& leer) const {
    if (f && (f->leidos.*lectura)) return *(f->leidos.*lectura);
    const T valor = leer();
    if (f) {
        // Looked up after `leer`, because that call is what may put the reading in the table. If
        // the table still lacks it, the result is returned but not copied, so a failed reading is
        // tried again next time instead of sticking to the row.
        const auto it = m_leidos.constFind(f->campo);
        if (it != m_leidos.constEnd() && ((*it).*lectura)) f->leidos.*lectura = (*it).*lectura;
    }
    return valor;
}

QString clsDefinicionObjeto::tipoDatoDe(Fila* f, const QString& p) const {
    return deFila(f, &Leidos::tipoDato, [&] { return strTipoDato(p); });
}

qint32 clsDefinicionObjeto::decimalesDe(Fila* f, const QString& p) const {
    return deFila(f, &Leidos::decimales, [&] { return intDecimales(p); });
}

clsDefinicionObjeto::TipoDato clsDefinicionObjeto::claseDatoDe(Fila* f, const QString& p) const {
    // A row whose class is kept needs no text of its type.
    if (f && f->tipoDato) return *f->tipoDato;
    return claseDe(f, tipoDatoDe(f, p));
}

// Once the row has its class, `tipo` is not looked at; textoFIC relies on this and passes an empty
// text.
clsDefinicionObjeto::TipoDato clsDefinicionObjeto::claseDe(Fila* f, const QString& tipo) const {
    if (f && f->tipoDato) return *f->tipoDato;
    // A type text that matches none of the names, an empty one included, stays Desconocido, and
    // the callers then show their notice.
    TipoDato clase = TipoDato::Desconocido;
    // The comparisons are exact, so the case of the text matters.
    if (tipo == QLatin1String("IMPORTE")) clase = TipoDato::Importe;
    else if (tipo == QLatin1String("ENTERO_EDIT")) clase = TipoDato::EnteroEdit;
    else if (tipo == QLatin1String("REAL")) clase = TipoDato::Real;
    else if (tipo == QLatin1String("PORCENTAJE")) clase = TipoDato::Porcentaje;
    else if (tipo == QLatin1String("FECHA")) clase = TipoDato::Fecha;
    else if (tipo == QLatin1String("TEXTO")) clase = TipoDato::Texto;
    else if (tipo == QLatin1String("EPIGRAFE")) clase = TipoDato::Epigrafe;
    else if (tipo == QLatin1String("MARCA")) clase = TipoDato::Marca;
    else if (tipo == QLatin1String("LOGICO")) clase = TipoDato::Logico;
    else if (tipo == QLatin1String("CODIGO")) clase = TipoDato::Codigo;
    else if (tipo == QLatin1String("ENTERO")) clase = TipoDato::Entero;
    // Only the class of the kept reading is kept: `tipo` is that reading then.
    if (f && f->leidos.tipoDato) f->tipoDato = clase;
    return clase;
}

// A null result is not a failure of the pass: the callers go on, reading CAMPO and the values by
// name, row by row.
std::shared_ptr<clsDefinicionObjeto::Filas> clsDefinicionObjeto::filas() const {
    // The count is compared because Propiedades() hands out the collection itself, so rows can be
    // added without passing through this class.
    if (m_filas && qsizetype(m_filas->size()) == m_propiedades->Count()) return m_filas;
    // A failed attempt is remembered until olvidarLecturas, so the rows are not walked in vain at
    // the start of each pass.
    if (m_sinFilas) return nullptr;
    // Filled apart and stored only when complete, so a row that fails halfway never leaves a
    // partial list in m_filas.
    auto filas = std::make_shared<Filas>();
    filas->reserve(size_t(m_propiedades->Count()));
    try {
        for (const QVariant& f : *m_propiedades) {
            const vb::CollectionPtr fila = vb::toCollection(f);
            // 91 is Visual Basic's "object variable not set"; here it only leads to the catch
            // below.
            if (!fila) throw vb::Error::standard(91);
            // The names and keys a pass hands to every map are kept for the run.
            filas->push_back(Fila{vb::lastingKey(fila->Item("CAMPO").toString()), {}, {}, {}, {}, {}, {}});
        }
    } catch (...) {
        // No box is shown here. The pass by name meets the same bad row inside its own trap and
        // reports it there.
        m_sinFilas = true;
        return nullptr;
    }
    m_filas = filas;
    return m_filas;
}

QVariant clsDefinicionObjeto::valorDe(const QString& propiedad, const vb::CollectionPtr& instancia) const {
    // Raised as an error so that the trap in the calling query shows it and gives the empty text.
    if (!instancia) throw vb::Error::standard(91);
    return instancia->Item(propiedad);
}

// Only informs: it does not throw, so the caller goes on to return an empty text and the pass does
// not count the row as failed.
void clsDefinicionObjeto::avisarTipoDesconocido(const QString& propiedad, const QString& tipo,
                                                const QString& titulo) const {
    ui::msgBox(QStringLiteral("La propiedad '") + propiedad + QStringLiteral("' del objeto '") + m_objeto + QStringLiteral("' tiene un tipo desconocido '") +
                   tipo + QLatin1Char('\''),
               ui::Icon::Information, ui::Buttons::OK, titulo);
}

QString clsDefinicionObjeto::textoPAN(const QString& p, Fila* f, const QVariant& v, const QString& idioma) const {
    // Read even when the row's class is kept, since the notice at the end needs the text.
    const QString tipo = tipoDatoDe(f, p);
    switch (claseDe(f, tipo)) {
    case TipoDato::Importe: return FCC::strMEM_PAN_Currency(importe(v), true, 2, false);
    case TipoDato::EnteroEdit: return FCC::strMEM_PAN_Currency(importe(v), true, 0, false);
    case TipoDato::Real:
    case TipoDato::Porcentaje: return FCC::strMEM_PAN_Currency(importe(v), false, decimalesDe(f, p), false);
    case TipoDato::Fecha: {
        // For language "E" the day-first text is turned round: "31-12-2024" becomes "2024-12-31".
        const QString fecha = FCC::strFormatearFecha(vb::CStr(v));
        return ReglasLectura::codigo(idioma) == QLatin1String("E") ? anioPrimero(fecha, QStringLiteral("-")) : fecha;
    }
    case TipoDato::Texto:
    case TipoDato::Epigrafe:
    case TipoDato::Marca: return vb::CStr(v).trimmed();
    case TipoDato::Logico: return vb::CBool(v) ? QStringLiteral("X") : QString();
    case TipoDato::Codigo: {
        // The number of digits sets the zero padding: 5 builds the format "00000", so 42 is shown
        // as "00042". With 0 or less the code is shown without padding.
        const qint32 digitos = lngNumero(p);
        return digitos > 0 ? vb::Format(v, QString(digitos, QLatin1Char('0'))) : vb::CStr(v);
    }
    // A zero is left blank on screen, whereas the file writes it out.
    case TipoDato::Entero: return esCero(v) ? QString() : textoPlano(v);
    case TipoDato::Desconocido: break;
    }
    // Reached only by Desconocido; the other cases return from the switch.
    avisarTipoDesconocido(p, tipo, QStringLiteral("Valor PAN"));
    return QString();
}

QString clsDefinicionObjeto::textoFIC(const QString& p, Fila* f, const QVariant& v) const {
    // A row whose class is kept needs the text of its type only for a notice.
    const bool conClase = f && f->tipoDato;
    // The empty text is harmless because claseDe answers from the kept class without reading it.
    const QString tipo = conClase ? QString() : tipoDatoDe(f, p);
    switch (claseDe(f, tipo)) {
    case TipoDato::Importe: return FCC::strMEM_FIC_Currency(importe(v), 2);
    case TipoDato::EnteroEdit: return FCC::strMEM_FIC_Currency(importe(v), 0);
    case TipoDato::Real: {
        const qint32 decimales = decimalesDe(f, p);
        // With exactly 6 decimals the value is written as plain text and bypasses Currency, which
        // in Visual Basic holds only four decimals.
        return decimales == 6 ? textoPlano(v) : FCC::strMEM_FIC_Currency(importe(v), decimales);
    }
    case TipoDato::Porcentaje: return FCC::strMEM_FIC_Currency(importe(v), decimalesDe(f, p));
    // The empty separator gives the compact form, such as "20241231".
    case TipoDato::Fecha: return anioPrimero(FCC::strFormatearFecha(vb::CStr(v)), QString());
    case TipoDato::Texto:
    case TipoDato::Epigrafe:
    case TipoDato::Marca: return vb::CStr(v).trimmed();
    case TipoDato::Logico: return vb::CBool(v) ? QStringLiteral("X") : QString();
    case TipoDato::Codigo:
    case TipoDato::Entero: return textoPlano(v);
    case TipoDato::Desconocido: break;
    }
    // With a kept class `tipo` was left empty above, so the type is fetched now for the message.
    avisarTipoDesconocido(p, conClase ? tipoDatoDe(f, p) : tipo, QStringLiteral("Valor FIC"));
    return QString();
}

// An empty text has a meaning here: agregarItemTablaPartidas adds no item for it. So a zero code
// or integer, a false LOGICO, and a date when `texto` is false stay out of the table.
QString clsDefinicionObjeto::textoTablaPartidas(const QString& p, Fila* f, const QVariant& v, bool texto) const {
    const QString tipo = tipoDatoDe(f, p);
    switch (claseDe(f, tipo)) {
    case TipoDato::Importe: return FCC::strQuitarPuntoDecimal(FCC::strMEM_FIC_Currency(importe(v), 2));
    case TipoDato::EnteroEdit: return FCC::strMEM_FIC_Currency(importe(v), 0);
    case TipoDato::Real:
    // The decimals are moved into the whole part first and then none are written: 12.5 with 2
    // decimals is written from 1250.
    case TipoDato::Porcentaje: return FCC::strMEM_FIC_Currency(desplazado(v, decimalesDe(f, p)), 0);
    case TipoDato::Fecha: return texto ? FCC::strFechaAAAAMMDD(vb::CStr(v).trimmed()) : QString();
    case TipoDato::Texto: return vb::CStr(v).trimmed();
    case TipoDato::Logico: return vb::CBool(v) ? QStringLiteral("1") : QString();
    case TipoDato::Codigo:
    case TipoDato::Entero: return esCero(v) ? QString() : textoPlano(v);
    // EPIGRAFE and MARCA have no text for the table of boxes, so they end in the same notice as an
    // unknown type.
    case TipoDato::Epigrafe:
    case TipoDato::Marca:
    case TipoDato::Desconocido: break;
    }
    avisarTipoDesconocido(p, tipo, QStringLiteral("Valor Tabla Partidas"));
    return QString();
}

QString clsDefinicionObjeto::valorPAN(const QString& p, Fila* f, const QVariant* valor,
                                      const vb::CollectionPtr& instancia, const QString& idioma) const {
    // The outer trap covers finding the value, the inner one making its text. An error is handled
    // by the nearest trap, so it shows one box, not two.
    return ui::trapErrors(QStringLiteral("Valor PAN"), QString(), [&] {
        const QVariant v = valor ? *valor : valorDe(p, instancia);
        return ui::trapErrors(QStringLiteral("Valor PAN"), QString(), [&] { return textoPAN(p, f, v, idioma); });
    });
}

QString clsDefinicionObjeto::valorFIC(const QString& p, Fila* f, const QVariant* valor,
                                      const vb::CollectionPtr& instancia) const {
    return ui::trapErrors(QStringLiteral("Valor FIC"), QString(), [&] {
        QVariant leido;
        // Both branches are lvalues, so `v` is a reference and an item found by position is not
        // copied. `leido` is declared outside because it must outlive the expression that fills
        // it.
        const QVariant& v = valor ? *valor : (leido = valorDe(p, instancia));
        // A failure in here gives an empty text and the code goes on, so a numeric field still
        // ends as "0". If the value itself cannot be found, the outer trap returns empty and no
        // zero is put in.
        const QString texto = ui::trapErrors(QStringLiteral("Valor FIC"), QString(), [&] { return textoFIC(p, f, v); });
        // Amounts, numbers and codes never leave an empty field in the file.
        switch (claseDatoDe(f, p)) {
        case TipoDato::Importe:
        case TipoDato::EnteroEdit:
        case TipoDato::Real:
        case TipoDato::Porcentaje:
        case TipoDato::Codigo:
        case TipoDato::Entero: return conCeroSiVacio(texto);
        // Dates, texts, marks and logical values may stay empty in the file.
        default: return texto;
        }
    });
}

QString clsDefinicionObjeto::valorTablaPartidas(const QString& p, Fila* f, const QVariant* valor,
                                                const vb::CollectionPtr& instancia, bool texto) const {
    return ui::trapErrors(QStringLiteral("Valor Tabla Partidas"), QString(), [&] {
        const QVariant v = valor ? *valor : valorDe(p, instancia);
        return ui::trapErrors(QStringLiteral("Valor Tabla Partidas"), QString(),
                              [&] { return textoTablaPartidas(p, f, v, texto); });
    });
}

// The single queries pass no row and no value, so both the readings and the value are found by
// name; the passes over a whole instance call the same functions with both.
QString clsDefinicionObjeto::strValorPAN(const QString& p, const vb::CollectionPtr& instancia,
                                         const QString& idioma) const {
    return valorPAN(p, nullptr, nullptr, instancia, idioma);
}

QString clsDefinicionObjeto::strValorFIC(const QString& p, const vb::CollectionPtr& instancia) const {
    return valorFIC(p, nullptr, nullptr, instancia);
}

QString clsDefinicionObjeto::strValorTablaPartidas(const QString& p, const vb::CollectionPtr& instancia,
                                                   bool texto) const {
    return valorTablaPartidas(p, nullptr, nullptr, instancia, texto);
}

bool clsDefinicionObjeto::agregarAlMapa(const vb::CollectionPtr& instancia, const vb::CollectionPtr& mapa,
                                        bool contadorAlternativo, const QString& titulo, const TextoDe& textoDe,
                                        vb::Collection::Refill* relleno) const {
    bool ok = true;
    // A refill that belongs to another collection is ignored and the texts are added to `mapa`
    // directly.
    if (relleno && (!mapa || &relleno->collection() != mapa.get())) relleno = nullptr;
    // The pass holds its own share of the rows, so the Fila pointers stay valid even if the kept
    // readings are forgotten meanwhile.
    const std::shared_ptr<Filas> filas = this->filas();
    Cursor cursor(filas ? instancia : nullptr, mapa);
    // The row count is an upper limit, as each row adds at most one text.
    if (mapa && mapa != instancia && mapa->isEmpty()) mapa->reserve(m_propiedades->Count());
    size_t i = 0;
    for (const QVariant& f : *m_propiedades) {
        Fila* fila = filas ? &(*filas)[i++] : nullptr;
        // Taken before the counter is looked at, so the cursor moves on for skipped rows too.
        const QVariant* valor = fila ? cursor.siguiente(fila->campo) : nullptr;
        // The trap stands to the left of `&& ok`: the other way round, the first failure would
        // stop the remaining rows from being run.
        ok = ui::trapErrors(titulo, false, [&] {
                 const QString campo = fila ? fila->campo : vb::toCollection(f)->Item("CAMPO").toString();
                 const qint32 contador =
                     contadorAlternativo
                         ? deFila(fila, &Leidos::contadorAlternativo, [&] { return lngContadorAlternativo(campo); })
                         : deFila(fila, &Leidos::contador, [&] { return lngContador(campo); });
                 // Counter 0 keeps the property out of the map, and that is a success. It is
                 // tested before the map, so a null map fails only when there is something to add.
                 if (contador == 0) return true;
                 if (!mapa) throw vb::Error::standard(91);
                 // `textoDe` traps its own failures: a value that cannot be read arrives as an
                 // empty text, is added all the same, and does not turn the result to false.
                 QString texto = textoDe(campo, fila, valor);
                 // A counter other than 0 was read without error, so it is kept.
                 const auto poner = [&](const auto& llave) {
                     if (relleno) relleno->Add(std::move(texto), llave);
                     else mapa->Add(std::move(texto), llave);
                 };
                 // Without a row the key is built each time. A row keeps two keys, one for each
                 // kind of counter, because the two numbers may differ.
                 if (!fila) poner(clave(contador));
                 else
                     poner(hecho(contadorAlternativo ? fila->claveContadorAlternativo : fila->claveContador,
                                 [&] { return clave(contador); }));
                 return true;
             }) && ok;
    }
    return ok;
}

bool clsDefinicionObjeto::booObtenerMAC_IMP(const vb::CollectionPtr& instancia, const vb::CollectionPtr& mapa,
                                            bool contadorAlternativo, const QString& idioma) const {
    return agregarAlMapa(instancia, mapa, contadorAlternativo, QStringLiteral("Obtener MAC"),
                         [&](const QString& campo, Fila* f, const QVariant* valor) {
                             return valorPAN(campo, f, valor, instancia, idioma);
                         });
}

// The lambda captures by reference, which is enough because it is called only while agregarAlMapa
// runs.
bool clsDefinicionObjeto::booObtenerMAC_FIC(const vb::CollectionPtr& instancia, const vb::CollectionPtr& mapa,
                                            bool contadorAlternativo, vb::Collection::Refill* relleno) const {
    return agregarAlMapa(
        instancia, mapa, contadorAlternativo, QStringLiteral("Obtener MAC FIC"),
        [&](const QString& campo, Fila* f, const QVariant* valor) { return valorFIC(campo, f, valor, instancia); },
        relleno);
}

bool clsDefinicionObjeto::booObtenerTablaPartidas(const vb::CollectionPtr& instancia, const vb::CollectionPtr& tabla,
                                                  bool texto) const {
    bool ok = true;
    const std::shared_ptr<Filas> filas = this->filas();
    // Without the row list there is nothing to walk beside, so a null instance switches the cursor
    // off.
    Cursor cursor(filas ? instancia : nullptr, tabla);
    if (tabla && tabla != instancia && tabla->isEmpty()) tabla->reserve(m_propiedades->Count());
    size_t i = 0;
    for (const QVariant& f : *m_propiedades) {
        Fila* fila = filas ? &(*filas)[i++] : nullptr;
        const QVariant* valor = fila ? cursor.siguiente(fila->campo) : nullptr;
        ok = ui::trapErrors(QStringLiteral("Obtener Tabla de Partidas"), false, [&] {
                 const QString campo = fila ? fila->campo : vb::toCollection(f)->Item("CAMPO").toString();
                 const qint32 partida = deFila(fila, &Leidos::partida, [&] { return lngPartida(campo); });
                 // Rows without a positive box number are left out, and STR ones too unless texts
                 // are wanted. The memory type is read only when `texto` is false and the box
                 // number is positive.
                 if (partida <= 0 ||
                     (!texto && deFila(fila, &Leidos::tipoMemoria, [&] { return strTipoMemoria(campo); }) ==
                                    QLatin1String("STR")))
                     return true;
                 // The result is false only if adding the item fails; a value that fails gives an
                 // empty text, which adds nothing and counts as done.
                 return agregarItemTablaPartidas(partida, valorTablaPartidas(campo, fila, valor, instancia, texto),
                                                 tabla, fila);
             }) && ok;
    }
    return ok;
}

bool clsDefinicionObjeto::booAgregarItemTablaPartidas(qint32 partida, const QString& texto,
                                                      const vb::CollectionPtr& tabla) const {
    // With no row there are no kept texts, so the number and its key are built from `partida`.
    return agregarItemTablaPartidas(partida, texto, tabla, nullptr);
}

bool clsDefinicionObjeto::agregarItemTablaPartidas(qint32 partida, const QString& texto,
                                                   const vb::CollectionPtr& tabla, Fila* f) const {
    return ui::trapErrors(QStringLiteral("booAgregarItemTablaPartidas"), false, [&] {
        // Nothing to add counts as success, and it is decided before the table is checked, so a
        // null table matters only for a real item.
        if (partida < 1 || texto.isEmpty()) return true;
        if (!tabla) throw vb::Error::standard(91);
        // The row's box number is kept when it is the one given.
        const bool guardada = f && f->leidos.partida && *f->leidos.partida == partida;
        // The kept text is used only when the row's own box number equals `partida`; otherwise the
        // item would carry another box's number.
        const QString numero =
            guardada ? hecho(f->textoPartida, [&] { return vb::lastingKey(QString::number(partida)); })
                     : QString::number(partida);
        auto item = vb::Collection::create(itemTablaVacio());
        // Positions count from 1. Box 27 with text "100" gives PARTIDA "27" and VALOR "100",
        // stored under "K_27".
        item->Replace(1, numero);
        item->Replace(2, texto);
        tabla->Add(item, guardada ? hecho(f->clavePartida, [&] { return vb::lastingKey(QStringLiteral("K_") + numero); })
                                  : QStringLiteral("K_") + numero);
        return true;
    });
}
