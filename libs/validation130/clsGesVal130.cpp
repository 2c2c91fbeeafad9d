#include "libs/validation130/clsGesVal130.h"

#include "common/FCC.h"
#include "libs/errors/clsListaErrores.h"
#include "libs/general/clsIBAN.h"
#include "libs/general/clsValBanco.h"
#include "libs/general/clsValNIF.h"
#include "libs/objects/clsgestorObjetos.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/error.h"
#include "platform/win/codepage.h"
#include "platform/win/version.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

const QString kValidarDeclarante = QStringLiteral("booValidarDeclarante");
const QString kValidarDeclaracion = QStringLiteral("booValidarDeclaracion");
const QString kTopesImportes = QStringLiteral("Topes Importes");

// The longest amount field whose limit (as many nines, two of them decimals)
// the currency type holds with room to spare.
constexpr qint32 kLongitudMaximaImporte = 14;

// Runs one step under the title; false when it failed or said false.
template <typename F>
bool booPaso(const QString& titulo, F&& paso) {
    return ui::trapErrors(titulo, false, std::forward<F>(paso));
}

// The limit of an amount field of `longitud` digits, the last two decimals.
vb::Currency curTope(qint32 longitud) {
    qint64 nueves = 0;
    for (qint32 i = 0; i < longitud; ++i) nueves = nueves * 10 + 9;
    return vb::Currency::fromRaw(nueves * 100);
}

}  // namespace

clsGesVal130::clsGesVal130(bool booCompilacionPruebas)
    : objGestorObjetos(std::make_shared<clsgestorObjetos>()), m_booCompilacionPruebas(booCompilacionPruebas) {}

clsGesVal130::clsGesVal130() : clsGesVal130(win::isTestBuild()) {}

bool clsGesVal130::booInicializar(const std::shared_ptr<clsgestorObjetos>& p_GesObj,
                                  const QString& p_strObjDeclarante, const QString& p_strObjDeclaracion) {
    return booPaso(QStringLiteral("Inicializar Gestor Validaciones"), [&] {
        if (!p_GesObj) throw vb::Error::standard(91);
        objGestorObjetos = p_GesObj;
        m_planes.clear();
        strObjDeclarante = p_strObjDeclarante;
        strObjDeclaracion = p_strObjDeclaracion;
        return true;
    });
}

bool clsGesVal130::booSoloNumeros(const QString& p_strCadena) const {
    return std::all_of(p_strCadena.begin(), p_strCadena.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// --- the declarant ---------------------------------------------------------------

bool clsGesVal130::booValidarDeclarante(const vb::CollectionPtr& p_colDatos, clsListaErrores& p_objListaErrores,
                                        qint16 p_intAppRevision) {
    // The declarant's plan, found once for the texts its checks read.
    struct Visto {
        std::shared_ptr<const Plan>& plan;
        ~Visto() { plan.reset(); }
    } visto{m_planDeclarante};
    try {
        m_planDeclarante = plan(strObjDeclarante);
    } catch (...) {
        // Without it each text is asked of the manager, which reports what fails.
    }
    bool ok = booCamposObligatorios(strObjDeclarante, p_colDatos, p_objListaErrores);
    bool extranjero = false;
    ok &= booPaso(kValidarDeclarante,
                  [&] { return booComprobarNIF(p_colDatos, p_objListaErrores, p_intAppRevision, extranjero); });
    ok &= booPaso(kValidarDeclarante, [&] { return booComprobarNombre(p_colDatos, p_objListaErrores, extranjero); });
    ok &= booLongitudesTextos(strObjDeclarante, p_colDatos, p_objListaErrores);
    ok &= booPaso(kValidarDeclarante, [&] { return booComprobarCuenta(p_colDatos, p_objListaErrores); });
    ok &= booPaso(kValidarDeclarante, [&] { return booComprobarCodigoIBAN(p_colDatos, p_objListaErrores); });
    return ok;
}

bool clsGesVal130::booComprobarNIF(const Datos& datos, Lista& lista, qint16 revision, bool& extranjero) {
    const QString nif = strTextoDeclarante(QStringLiteral("NIF"), datos);
    clsValNIF validador(m_booCompilacionPruebas);
    validador.intAppRevision(revision);
    validador.strValor(nif);
    bool ok = true;
    if (!validador.booVal_Correcto()) {
        Registrar(lista, 7, strObjDeclarante, QStringLiteral("NIF"), nif);
        ok = false;
    } else if (!validador.booPF()) {
        Registrar(lista, 8, strObjDeclarante, QStringLiteral("NIF"), nif);
        ok = false;
    }
    extranjero = validador.booPFExtranjeroConNie() || validador.booPFExtranjeroConNieNoResidente() ||
                 validador.booPFExtranjeroSinNie();
    return ok;
}

bool clsGesVal130::booComprobarNombre(const Datos& datos, Lista& lista, bool extranjero) {
    const QString nombre = strTextoDeclarante(QStringLiteral("NOMBRE"), datos);
    // Words are what stands between blanks: blanks around the name or doubled
    // between words make no empty words.
    // Counted in place: each run of characters other than blanks, within
    // the name trimmed of white space.
    const QStringView recortado = QStringView(nombre).trimmed();
    qsizetype palabras = 0;
    for (qsizetype i = 0; i < recortado.size(); ++i)
        if (recortado.at(i) != u' ' && (i == 0 || recortado.at(i - 1) == u' ')) ++palabras;
    if (palabras < 3 && !(palabras == 2 && extranjero)) {
        Registrar(lista, 3, strObjDeclarante, QStringLiteral("NOMBRE"), nombre);
        return false;
    }
    // The filing data is written in Windows-1252: a character it cannot carry
    // would reach the tax authority as "?". The finding names the character.
    const QString caracter = strCaracterNoPresentable(nombre);
    if (caracter.isEmpty()) return true;
    lista.booAgregarError(3, strObjDeclarante, 0, QStringLiteral("NOMBRE"), QString(), 0, 0, nombre, QString(),
                          QStringLiteral("El carácter '") + caracter +
                              QStringLiteral("' no se puede presentar: escríbalo con otra letra"),
                          nullptr, true, true);
    return false;
}

QString clsGesVal130::strCaracterNoPresentable(const QString& texto) {
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        if (c.isHighSurrogate() && i + 1 < texto.size() && texto.at(i + 1).isLowSurrogate())
            return texto.mid(i, 2);
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) return QStringLiteral("U+%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
        if (win::charCode(win::CodePage::Ansi1252, c) < 0) return QString(c);
    }
    return QString();
}

bool clsGesVal130::booComprobarCuenta(const Datos& datos, Lista& lista) {
    static const std::array<QString, 4> campos{QStringLiteral("ENTIDAD"), QStringLiteral("SUCURSAL"),
                                               QStringLiteral("DC"), QStringLiteral("CUENTA")};
    std::array<QString, 4> valores;
    for (size_t i = 0; i < campos.size(); ++i) valores[i] = strTextoDeclarante(campos[i], datos);
    if (std::all_of(valores.begin(), valores.end(), [](const QString& v) { return v.trimmed().isEmpty(); }))
        return true;
    clsValBanco banco;
    banco.strCuenta(valores[3]);
    banco.strDC(valores[2]);
    banco.strEntidad(valores[0]);
    banco.strSucursal(valores[1]);
    if (banco.booValidar()) return true;
    // Blame the first part that is blank or holds more than digits; when all
    // look right, the check digits disagree with them.
    QString culpable = QStringLiteral("DC");
    for (size_t i = 0; i < campos.size(); ++i) {
        if (!booSoloNumeros(valores[i]) || valores[i].trimmed().isEmpty()) {
            culpable = campos[i];
            break;
        }
    }
    Registrar(lista, 9, strObjDeclarante, culpable);
    return false;
}

bool clsGesVal130::booComprobarCodigoIBAN(const Datos& datos, Lista& lista) {
    const QString iban = strTextoDeclarante(QStringLiteral("CODIBAN"), datos);
    // No IBAN: nothing after the country code but blanks and zeros. Anything
    // else is checked whole, whatever character follows the country code.
    QString cuenta = iban.mid(2);
    cuenta.remove(u' ');
    if (std::all_of(cuenta.begin(), cuenta.end(), [](QChar c) { return c == u'0'; })) return true;
    if (booValidarIBAN(iban)) return true;
    Registrar(lista, 9, strObjDeclarante, QStringLiteral("CODIBAN"));
    return false;
}

bool clsGesVal130::booValidarIBAN(const QString& iban) const {
    if (iban.trimmed().isEmpty()) return true;
    try {
        return clsIBAN().booValidarCCC_IBAN(iban);
    } catch (...) {
        return false;
    }
}

bool clsGesVal130::booTextoConControlPropio(const QString& propiedad) {
    // The identifier and the bank data have checks of their own, which read
    // them with the blanks a user may group them with.
    static const QStringList propios{QStringLiteral("NIF"),  QStringLiteral("ENTIDAD"), QStringLiteral("SUCURSAL"),
                                     QStringLiteral("DC"),   QStringLiteral("CUENTA"),  QStringLiteral("CODIBAN")};
    return propios.contains(propiedad, Qt::CaseInsensitive);
}

// The properties of each walk, in definition order. A property left out of a
// walk is one its check passes without looking at the value: not mandatory,
// not an amount, no "%" in its box.
struct clsGesVal130::Plan {
    // What the plan was read from: kept alive, so that another definition
    // can never take its place unnoticed.
    std::shared_ptr<clsgestorObjetos> gestor;
    DefinicionObjetoPtr definicion;
    vb::CollectionPtr filas;
    qint32 numFilas = 0;
    QStringList obligatorias, importes, porcentajes;
    // The texts whose length is checked: not those with checks of their own.
    QStringList textos;
    // The amounts' lengths, beside `importes`, each kept once read.
    mutable std::vector<std::optional<qint32>> longitudes;
    // Beside `importes` and `textos`: each one's place in an instance the
    // manager made, when its memory type is the reading's own (0 otherwise);
    // the texts' lengths, each kept once read.
    std::vector<qsizetype> lugaresImportes, lugaresTextos;
    mutable std::vector<std::optional<qint32>> longitudesTextos;
    // Beside `porcentajes`: each one's place (as the amounts'), and its lower
    // bound, kept once read (its decimals and default value do not change
    // while the plan stands).
    std::vector<qsizetype> lugaresPorcentajes;
    mutable std::vector<std::optional<vb::Currency>> minimos;
    // The place of each property whose memory type is a text's, by name.
    QHash<QString, qsizetype> lugaresDeTexto;
};

// --- the declaration ---------------------------------------------------------------

bool clsGesVal130::booValidarDeclaracion(const vb::CollectionPtr& p_colDatos, clsListaErrores& p_objListaErrores) {
    bool ok = true;
    ok &= booPaso(kValidarDeclaracion,
                  [&] { return booCamposObligatorios(strObjDeclaracion, p_colDatos, p_objListaErrores); });
    ok &= booPaso(kValidarDeclaracion, [&] { return booTopesImportes(strObjDeclaracion, p_colDatos, p_objListaErrores); });
    ok &= booPaso(kValidarDeclaracion, [&] { return booHayImportes(strObjDeclaracion, p_colDatos, p_objListaErrores); });
    ok &= booPaso(kValidarDeclaracion,
                  [&] { return booValidarPorcentajes(strObjDeclaracion, p_colDatos, p_objListaErrores); });
    return ok;
}

bool clsGesVal130::booCamposObligatorios(const QString& objeto, const Datos& datos, Lista& lista) {
    bool registrado = false;
    bool soloObligatorias = false;
    const auto cuerpo = [&](const QString& propiedad) {
        // A walk over the plan's mandatory properties does not ask again
        // whether each one is.
        const bool falta = soloObligatorias ? gestor().booVacio(objeto, propiedad, datos)
                                            : gestor().booErrorDatoObligatorio(objeto, propiedad, datos);
        if (!falta) return true;
        Registrar(lista, 1, objeto, propiedad);
        registrado = true;
        return false;
    };
    return booRecorrer(QStringLiteral("Campos obligatorios"), objeto, cuerpo, [&] { return registrado; },
                       Recorrido::Obligatorias, &soloObligatorias)
        .value_or(false);
}

bool clsGesVal130::booTopesImportes(const QString& objeto, const Datos& datos, Lista& lista) {
    bool registrado = false;
    bool soloImportes = false;
    // A walk over the plan's amounts finds each one's length kept in the plan
    // once it has been read (its properties are visited in the plan's order).
    std::shared_ptr<const Plan> visto;
    qsizetype indice = 0;
    const auto cuerpo = [&](const QString& propiedad) {
        std::optional<qint32>* guardada = nullptr;
        qsizetype lugar = 0;
        if (const qsizetype i = enPlan(objeto, soloImportes, &Plan::importes, visto, indice, propiedad); i >= 0) {
            guardada = &visto->longitudes[size_t(i)];
            lugar = visto->lugaresImportes[size_t(i)];
        }
        if (guardada && !*guardada) {
            const qint32 leida = gestor().lngNumero(objeto, propiedad);
            // A length that could not be read is asked for again, its box with it.
            if (leida >= 1) *guardada = leida;
        }
        if (booTopeImporte(objeto, propiedad, datos, lista, soloImportes, guardada ? *guardada : std::nullopt,
                           lugar))
            return true;
        registrado = true;
        return false;
    };
    return booRecorrer(kTopesImportes, objeto, cuerpo, [&] { return registrado; }, Recorrido::Importes, &soloImportes)
        .value_or(false);
}

bool clsGesVal130::booTopeImporte(const QString& objeto, const QString& propiedad, const Datos& datos, Lista& lista,
                                  bool importe, std::optional<qint32> conocida, qsizetype lugar) {
    if (!importe && !booEsImporte(objeto, propiedad)) return true;
    const qint32 longitud = conocida ? *conocida : gestor().lngNumero(objeto, propiedad);
    if (longitud < 1 || longitud > kLongitudMaximaImporte)
        throw vb::Error(vb::err::Overflow, QStringLiteral("El importe '") + propiedad + QStringLiteral("' del objeto '") +
                                               objeto + QStringLiteral("' no tiene tope: su longitud es ") +
                                               QString::number(longitud));
    const vb::Currency tope = curTope(longitud);
    const vb::Currency valor = curImporteEn(objeto, propiedad, datos, lugar);
    if (valor <= tope && valor >= -tope) return true;
    Registrar(lista, 16, objeto, propiedad, valor.toString());
    return false;
}

bool clsGesVal130::booHayImportes(const QString& objeto, const Datos& datos, Lista& lista) {
    bool hay = false;
    bool soloImportes = false;
    const auto cuerpo = [&](const QString& propiedad) {
        if (soloImportes || booEsImporte(objeto, propiedad)) hay = curImporte(objeto, propiedad, datos) != vb::Currency();
        return true;
    };
    const std::optional<bool> recorrido =
        booRecorrer(kTopesImportes, objeto, cuerpo, [&] { return hay; }, Recorrido::Importes, &soloImportes);
    if (!recorrido) return false;
    if (hay) return *recorrido;
    Registrar(lista, 18, objeto, clsGestorErrores::strCampoGenerico_Error(), QStringLiteral("0"));
    return false;
}

bool clsGesVal130::booLongitudesDeclarante(const vb::CollectionPtr& p_colDatos, clsListaErrores& p_objListaErrores) {
    return booLongitudesTextos(strObjDeclarante, p_colDatos, p_objListaErrores);
}

bool clsGesVal130::booLongitudesTextos(const QString& objeto, const Datos& datos, Lista& lista) {
    bool soloTextos = false;
    // A walk over the plan's texts finds each one's place and kept length
    // in the plan (its properties are visited in the plan's order).
    std::shared_ptr<const Plan> visto;
    qsizetype indice = 0;
    const auto cuerpo = [&](const QString& propiedad) {
        // The plan's texts leave out those with checks of their own.
        if (!soloTextos && (booTextoConControlPropio(propiedad) ||
                            gestor().strTipoMemoria(objeto, propiedad).trimmed().toUpper() != u"STR"))
            return true;
        std::optional<qint32>* guardada = nullptr;
        qsizetype lugar = 0;
        if (const qsizetype i = enPlan(objeto, soloTextos, &Plan::textos, visto, indice, propiedad); i >= 0) {
            guardada = &visto->longitudesTextos[size_t(i)];
            lugar = visto->lugaresTextos[size_t(i)];
        }
        qint32 longitud = 0;
        if (guardada && *guardada) {
            longitud = **guardada;
        } else {
            longitud = gestor().lngNumero(objeto, propiedad);
            // A length that could not be read is asked for again, its box with it.
            if (guardada && longitud >= 1) *guardada = longitud;
        }
        if (longitud < 1) return true;
        const QString valor = strTextoEn(objeto, propiedad, datos, lugar);
        if (valor.size() <= longitud) return true;
        lista.booAgregarError(5, objeto, 0, propiedad, QString(), 0, 0, valor.left(longitud), QString(),
                              QStringLiteral("Admite %1 caracteres y tiene %2").arg(longitud).arg(valor.size()),
                              nullptr, true, true);
        return false;
    };
    return booRecorrer(QStringLiteral("Longitud de los textos"), objeto, cuerpo, nullptr, Recorrido::Textos,
                       &soloTextos)
        .value_or(false);
}

bool clsGesVal130::booValidarPorcentajes(const QString& objeto, const Datos& datos, Lista& lista) {
    bool soloPorcentajes = false;
    // A walk over the plan's percentages finds each one's place and kept
    // lower bound in the plan (its properties are visited in the plan's order).
    std::shared_ptr<const Plan> visto;
    qsizetype indice = 0;
    const auto cuerpo = [&](const QString& propiedad) {
        std::optional<vb::Currency>* minimo = nullptr;
        qsizetype lugar = 0;
        if (const qsizetype i = enPlan(objeto, soloPorcentajes, &Plan::porcentajes, visto, indice, propiedad);
            i >= 0) {
            minimo = &visto->minimos[size_t(i)];
            lugar = visto->lugaresPorcentajes[size_t(i)];
        }
        return booPorcentaje(objeto, propiedad, datos, lista, minimo, lugar);
    };
    return booRecorrer(QStringLiteral("Validar Porcentaje "), objeto, cuerpo, nullptr, Recorrido::Porcentajes,
                       &soloPorcentajes)
        .value_or(false);
}

bool clsGesVal130::booPorcentaje(const QString& objeto, const QString& propiedad, const Datos& datos, Lista& lista,
                                 std::optional<vb::Currency>* guardado, qsizetype lugar) {
    // A property of the plan's percentages has "%" in its box; its bound,
    // once read, is kept in the plan.
    qint32 decimales = 0;
    if (!guardado) {
        decimales = gestor().intDecimales(objeto, propiedad);
        if (!gestor().strTag(objeto, propiedad).contains(u'%')) return true;
    } else if (!*guardado) {
        decimales = gestor().intDecimales(objeto, propiedad);
    }
    // A value that cannot be read fails here rather than being judged by
    // whatever an earlier property left behind.
    const vb::Currency valor = curImporteEn(objeto, propiedad, datos, lugar);
    vb::Currency minimo;
    if (guardado && *guardado) {
        minimo = **guardado;
    } else {
        const QVariant defecto = gestor().varValorDefecto(objeto, propiedad);
        minimo = defecto.metaType() == QMetaType::fromType<vb::Currency>()
                     ? defecto.value<vb::Currency>()
                     : FCC::curBAS_MEM_Currency(defecto.toString(), decimales);
        if (guardado) *guardado = minimo;
    }
    bool ok = true;
    if (valor < minimo) {
        Registrar(lista, 2, objeto, propiedad, valor.toString());
        ok = false;
    }
    if (valor > vb::Currency(100)) {
        Registrar(lista, 4, objeto, propiedad, valor.toString());
        ok = false;
    }
    return ok;
}

// --- helpers ----------------------------------------------------------------------

std::optional<bool> clsGesVal130::booRecorrer(const QString& titulo, const QString& objeto,
                                              const std::function<bool(const QString&)>& cuerpo,
                                              const std::function<bool()>& parar, Recorrido recorrido,
                                              bool* filtrado) {
    QStringList lista;
    if (!booPaso(titulo, [&] {
            lista = propiedades(objeto, recorrido, filtrado);
            return true;
        }))
        return std::nullopt;
    bool ok = true;
    // Read only: the list is the plan's own, shared, and is not copied.
    for (const QString& propiedad : std::as_const(lista)) {
        if (parar && parar()) break;
        if (!booPaso(titulo, [&] { return cuerpo(propiedad); })) ok = false;
    }
    return ok;
}

std::shared_ptr<const clsGesVal130::Plan> clsGesVal130::plan(const QString& objeto) const {
    // Held while the plan is made: a box on the way may run events.
    const DefinicionObjetoPtr definicion = gestor().objDefinicionCargada(objeto);
    if (!definicion) return nullptr;
    std::shared_ptr<const Plan>& guardado = m_planes[objeto];
    if (guardado && guardado->gestor == objGestorObjetos && guardado->definicion == definicion &&
        guardado->filas == definicion->Propiedades() && guardado->numFilas == definicion->numPropiedades())
        return guardado;
    guardado.reset();
    auto nuevo = std::make_shared<Plan>();
    nuevo->gestor = objGestorObjetos;
    nuevo->definicion = definicion;
    nuevo->filas = definicion->Propiedades();
    nuevo->numFilas = definicion->numPropiedades();
    const QStringList todas = gestor().ListaPropiedades(objeto);
    // A row without its name leaves the list short: every walk then goes property by property.
    if (todas.size() != nuevo->numFilas) return nullptr;
    for (qsizetype i = 0; i < todas.size(); ++i) {
        const QString& propiedad = todas.at(i);
        if (definicion->booObligatorio(propiedad)) nuevo->obligatorias << propiedad;
        // The rows' order is the places' of an instance the manager makes:
        // a property's place there when its memory type is `tipo`, else 0.
        const QString memoria = gestor().strTipoMemoria(objeto, propiedad);
        const auto lugar = [&](const char* tipo) { return memoria == QLatin1String(tipo) ? i + 1 : 0; };
        if (memoria == QLatin1String("STR")) nuevo->lugaresDeTexto.insert(propiedad, i + 1);
        if (!booTextoConControlPropio(propiedad) && memoria.trimmed().toUpper() == u"STR") {
            nuevo->textos << propiedad;
            nuevo->lugaresTextos.push_back(lugar("STR"));
        }
        if (booEsImporte(objeto, propiedad)) {
            nuevo->importes << propiedad;
            nuevo->lugaresImportes.push_back(lugar("CUR"));
        }
        if (gestor().strTag(objeto, propiedad).contains(u'%')) {
            nuevo->porcentajes << propiedad;
            nuevo->lugaresPorcentajes.push_back(lugar("CUR"));
        }
    }
    nuevo->minimos.resize(size_t(nuevo->porcentajes.size()));
    nuevo->longitudes.resize(size_t(nuevo->importes.size()));
    nuevo->longitudesTextos.resize(size_t(nuevo->textos.size()));
    guardado = std::move(nuevo);
    return guardado;
}

qsizetype clsGesVal130::enPlan(const QString& objeto, bool filtrado, QStringList Plan::*lista,
                               std::shared_ptr<const Plan>& visto, qsizetype& indice,
                               const QString& propiedad) const {
    const qsizetype i = indice++;
    if (!filtrado) return -1;
    if (!visto) visto = plan(objeto);
    if (!visto) return -1;
    const QStringList& nombres = (*visto).*lista;
    return i < nombres.size() && nombres.at(i) == propiedad ? i : -1;
}

QStringList clsGesVal130::propiedades(const QString& objeto, Recorrido recorrido, bool* filtrado) const {
    if (filtrado) *filtrado = false;
    const vb::CollectionPtr objetos = gestor().Objetos();
    if (!objetos || !objetos->Exists(objeto))
        throw vb::Error(vb::err::InvalidProcedureCall,
                        QStringLiteral("El objeto '") + objeto + QStringLiteral("' no está en el gestor de objetos"));
    if (recorrido != Recorrido::Todas)
        if (const std::shared_ptr<const Plan> p = plan(objeto)) {
            if (filtrado) *filtrado = true;
            switch (recorrido) {
            case Recorrido::Obligatorias: return p->obligatorias;
            case Recorrido::Importes: return p->importes;
            case Recorrido::Porcentajes: return p->porcentajes;
            case Recorrido::Textos: return p->textos;
            case Recorrido::Todas: break;
            }
        }
    return gestor().ListaPropiedades(objeto);
}

QString clsGesVal130::strTexto(const QString& objeto, const QString& propiedad, const Datos& datos) const {
    QVariant valor = QString();
    if (!gestor().RecuperarValor(objeto, propiedad, valor, datos))
        throw vb::Error(vb::err::InvalidProcedureCall, QStringLiteral("No se ha podido leer la propiedad '") +
                                                           propiedad + QStringLiteral("' del objeto '") + objeto +
                                                           QStringLiteral("'"));
    return valor.toString();
}

QString clsGesVal130::strTextoDeclarante(const QString& propiedad, const Datos& datos) const {
    const qsizetype lugar = m_planDeclarante ? m_planDeclarante->lugaresDeTexto.value(propiedad) : 0;
    return strTextoEn(strObjDeclarante, propiedad, datos, lugar);
}

QString clsGesVal130::strTextoEn(const QString& objeto, const QString& propiedad, const Datos& datos,
                                 qsizetype lugar) const {
    if (lugar > 0 && datos && datos->HasKeyAt(lugar, propiedad)) return datos->Item(lugar).toString();
    return strTexto(objeto, propiedad, datos);
}

vb::Currency clsGesVal130::curImporteEn(const QString& objeto, const QString& propiedad, const Datos& datos,
                                        qsizetype lugar) const {
    if (lugar > 0 && datos && datos->HasKeyAt(lugar, propiedad)) return datos->Item(lugar).value<vb::Currency>();
    return curImporte(objeto, propiedad, datos);
}

vb::Currency clsGesVal130::curImporte(const QString& objeto, const QString& propiedad, const Datos& datos) const {
    vb::Currency importe;
    if (!gestor().RecuperarImporte(objeto, propiedad, importe, datos))
        throw vb::Error(vb::err::InvalidProcedureCall, QStringLiteral("No se ha podido leer el importe '") +
                                                           propiedad + QStringLiteral("' del objeto '") + objeto +
                                                           QStringLiteral("'"));
    return importe;
}

bool clsGesVal130::booEsImporte(const QString& objeto, const QString& propiedad) const {
    return gestor().strTipoDato(objeto, propiedad).trimmed().toUpper() == u"IMPORTE";
}

clsgestorObjetos& clsGesVal130::gestor() const {
    if (!objGestorObjetos) throw vb::Error::standard(91);
    return *objGestorObjetos;
}

void clsGesVal130::Registrar(Lista& lista, qint32 codigo, const QString& objeto, const QString& campo,
                             const QString& valor) {
    lista.booAgregarError(codigo, objeto, 0, campo, QString(), 0, 0, valor);
}
