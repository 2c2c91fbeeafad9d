#include "libs/print/formats/clsParserXML.h"

#include "common/BFG_FIC.h"
#include "common/BFG_STR.h"
#include "common/ErrorFichero.h"
#include "libs/print/core/RegistroMotor.h"
#include "libs/print/formats/ErrorActual.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/error.h"
#include "platform/vb/strings.h"
#include "platform/win/codepage.h"

#include <QByteArrayView>
#include <QFile>

#include <array>
#include <cstring>

namespace {

constexpr qint64 kBloque = 64 * 1024;
// Past this many attributes a field is read by the general road.
constexpr int kMaxAtributos = 16;

// The characters of the 256 bytes, and which of them the reader leaves out
// wherever they stand (NULs, tabs and line ends).
struct Ansi {
    std::array<char16_t, 256> caracter{};
    std::array<unsigned char, 256> control{};
    Ansi() {
        for (int b = 0; b < 256; ++b) {
            const char16_t u = win::charFromCode(win::CodePage::Ansi1252, b).unicode();
            caracter[size_t(b)] = u;
            control[size_t(b)] = u == u'\0' || u == u'\t' || u == u'\n' || u == u'\r';
        }
    }
};

const Ansi& ansi() {
    static const Ansi tabla;
    return tabla;
}

char16_t minuscula(char16_t u) { return unsigned(u) - u'A' < 26u ? char16_t(u + 32) : u; }
char mayuscula(char c) { return unsigned(c) - 'a' < 26u ? char(c - 32) : c; }

bool esAscii(QStringView s) {
    for (QChar c : s)
        if (c.unicode() >= 0x80) return false;
    return true;
}

// Names are compared as a collection compares its keys: case-folded (for
// plain ASCII, A-Z lowered). Their hash is of the folded characters, mixed so
// that the low bits the index uses depend on every character.
quint32 mezclar(quint32 h) {
    h ^= h >> 16;
    h *= 0x85ebca6bu;
    h ^= h >> 13;
    h *= 0xc2b2ae35u;
    return h ^ (h >> 16);
}

quint32 hashAscii(const char* s, qint64 n) {
    quint32 h = 2166136261u;
    for (qint64 i = 0; i < n; ++i) h = (h ^ minuscula(static_cast<unsigned char>(s[i]))) * 16777619u;
    return mezclar(h);
}

quint32 hashNombre(QStringView s) {
    quint32 h = 2166136261u;
    if (esAscii(s)) {
        for (QChar c : s) h = (h ^ minuscula(c.unicode())) * 16777619u;
    } else {
        for (QChar c : s.toString().toCaseFolded()) h = (h ^ c.unicode()) * 16777619u;
    }
    return mezclar(h);
}

bool mismoNombre(QStringView a, QStringView b) {
    if (esAscii(a) && esAscii(b)) {
        if (a.size() != b.size()) return false;
        for (qsizetype i = 0; i < a.size(); ++i)
            if (minuscula(a[i].unicode()) != minuscula(b[i].unicode())) return false;
        return true;
    }
    return a.toString().toCaseFolded() == b.toString().toCaseFolded();
}

bool igualesSinCaso(QByteArrayView a, QByteArrayView b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (mayuscula(a[i]) != mayuscula(b[i])) return false;
    return true;
}

// Whether what was read since the last tag found (the kept text, then the
// block's stretch [desde, hasta)) ends in a tag, without regard to case.
bool termina(const QByteArray& guardado, const char* bloque, qsizetype desde, qsizetype hasta,
             QByteArrayView etiqueta) {
    const qsizetype n = etiqueta.size();
    if (guardado.size() + (hasta - desde) < n) return false;
    for (qsizetype j = 1; j <= n; ++j) {
        const qsizetype p = hasta - j;
        const char c = p >= desde ? bloque[p] : guardado.at(guardado.size() - (j - (hasta - desde)));
        if (mayuscula(c) != etiqueta[n - j]) return false;
    }
    return true;
}

// Appends to what is kept of a long field, its room doubled as it grows (an
// append alone would move it at every block).
void guardar(QByteArray& guardado, const char* datos, qsizetype n) {
    if (guardado.size() + n > guardado.capacity()) guardado.reserve(qMax(guardado.capacity() * 2, guardado.size() + n));
    guardado.append(datos, n);
}

// A stretch of an element's bytes with the quotes of both ends taken off, as
// strQuitarComillas does for a text without blanks.
QByteArrayView sinComillas(QByteArrayView s) {
    while (!s.isEmpty() && s.front() == '"') s = s.sliced(1);
    while (!s.isEmpty() && s.back() == '"') s.chop(1);
    return s;
}

}  // namespace

// ---------------------------------------------------------------------------
// The fields read

QString DatosXRP::texto(Tramo p_Tramo) const {
    if (p_Tramo.largo < 0) return m_anchos.at(p_Tramo.inicio);
    QString t(p_Tramo.largo, Qt::Uninitialized);
    char16_t* d = reinterpret_cast<char16_t*>(t.data());
    const char* o = m_bytes.constData() + p_Tramo.inicio;
    const auto& caracter = ansi().caracter;
    for (qint64 i = 0; i < p_Tramo.largo; ++i) d[i] = caracter[static_cast<unsigned char>(o[i])];
    return t;
}

bool DatosXRP::mismoNombre(Tramo p_Tramo, QStringView p_Nombre) const {
    if (p_Tramo.largo >= 0 && esAscii(p_Nombre)) {
        if (p_Tramo.largo != p_Nombre.size()) return false;
        const char* o = m_bytes.constData() + p_Tramo.inicio;
        for (qint64 i = 0; i < p_Tramo.largo; ++i)
            if (minuscula(static_cast<unsigned char>(o[i])) != minuscula(p_Nombre[i].unicode())) return false;
        return true;
    }
    return ::mismoNombre(texto(p_Tramo), p_Nombre);
}

quint32 DatosXRP::hashTramo(Tramo p_Tramo) const {
    if (p_Tramo.largo >= 0) {
        const char* o = m_bytes.constData() + p_Tramo.inicio;
        bool ascii = true;
        for (qint64 i = 0; i < p_Tramo.largo && ascii; ++i) ascii = static_cast<unsigned char>(o[i]) < 0x80;
        if (ascii) return hashAscii(o, p_Tramo.largo);
    }
    return hashNombre(texto(p_Tramo));
}

qsizetype DatosXRP::IndexOf(QStringView p_strNombre) const {
    if (m_indice.isEmpty()) return -1;
    const quint32 hash = hashNombre(p_strNombre);
    const qsizetype mascara = m_indice.size() - 1;
    for (qsizetype h = hash & mascara;; h = (h + 1) & mascara) {
        const Hueco& hueco = m_indice.at(h);
        if (hueco.campo == 0) return -1;
        if (hueco.hash == hash && mismoNombre(tramoNombre(hueco.campo - 1), p_strNombre))
            return qsizetype(hueco.campo) - 1;
    }
}

std::optional<QString> DatosXRP::Valor(QStringView p_strNombre) const {
    const qsizetype i = IndexOf(p_strNombre);
    if (i < 0) return std::nullopt;
    return Valor(i);
}

qsizetype DatosXRP::NumPropiedades(qsizetype p_i) const {
    const qsizetype siguiente =
        p_i + 1 < m_campos.size() ? qsizetype(m_campos.at(p_i + 1).primeraPropiedad) : m_propiedades.size();
    return siguiente - qsizetype(m_campos.at(p_i).primeraPropiedad);
}

const DatosXRP::Propiedad& DatosXRP::propiedad(qsizetype p_i, qsizetype p_k) const {
    Q_ASSERT(p_k >= 0 && p_k < NumPropiedades(p_i));
    return m_propiedades.at(qsizetype(m_campos.at(p_i).primeraPropiedad) + p_k);
}

vb::CollectionPtr DatosXRP::campo(qsizetype p_i) const {
    const qsizetype n = NumPropiedades(p_i);
    auto propiedades = vb::Collection::create();
    propiedades->reserve(n);
    for (qsizetype k = 0; k < n; ++k) {
        const Propiedad& p = propiedad(p_i, k);
        const QString& nombre = m_nombresPropiedad.at(p.nombre);
        auto entrada = vb::Collection::create();
        entrada->reserve(2);
        entrada->Add(nombre, QStringLiteral("NOMBRE"));
        entrada->Add(texto(p.valor), QStringLiteral("VALOR"));
        propiedades->Add(entrada, nombre);
    }
    auto resultado = vb::Collection::create();
    resultado->reserve(3);
    resultado->Add(Nombre(p_i), QStringLiteral("NOMBRE"));
    resultado->Add(Valor(p_i), QStringLiteral("VALOR"));
    resultado->Add(propiedades, QStringLiteral("PROPIEDADES"));
    return resultado;
}

vb::CollectionPtr DatosXRP::coleccion() const {
    auto campos = vb::Collection::create();
    campos->reserve(Count());
    for (qsizetype i = 0; i < Count(); ++i) campos->Add(campo(i), Nombre(i));
    return campos;
}

DatosXRP::Tramo DatosXRP::reservar(qint64 p_n) {
    const Tramo t{m_largo, p_n};
    // The room grows by doubling: a field at a time it would be moved far more often.
    if (m_largo + p_n > m_bytes.size()) m_bytes.resize(qMax(m_bytes.size() * 2, m_largo + p_n));
    m_largo += p_n;
    return t;
}

// A text of the general road: as bytes when the code page holds every
// character of it, else kept whole.
DatosXRP::Tramo DatosXRP::anadir(const QString& p_Texto) {
    QByteArray bytes;
    bytes.reserve(p_Texto.size());
    const auto& caracter = ansi().caracter;
    for (QChar c : p_Texto) {
        const int b = win::charCode(win::CodePage::Ansi1252, c);
        if (b < 0 || caracter[size_t(b)] != c.unicode()) {
            m_anchos.append(p_Texto);
            return Tramo{m_anchos.size() - 1, -1};
        }
        bytes.append(char(b));
    }
    const Tramo t = reservar(bytes.size());
    std::memcpy(escribir(t), bytes.constData(), size_t(bytes.size()));
    return t;
}

void DatosXRP::terminar() {
    m_bytes.resize(m_largo);
    m_bytes.squeeze();
}

// Attribute names are few and repeat in every field: each is kept once, and a
// field's attribute holds its number.
quint32 DatosXRP::nombrePropiedad(const QString& p_Nombre) {
    const auto encontrado = m_numeroNombrePropiedad.constFind(p_Nombre);
    if (encontrado != m_numeroNombrePropiedad.constEnd()) return *encontrado;
    const auto numero = quint32(m_nombresPropiedad.size());
    m_numeroNombrePropiedad.insert(p_Nombre, numero);
    m_nombresPropiedad.append(p_Nombre);
    return numero;
}

bool DatosXRP::agregar(qsizetype p_PropiedadNombre, Tramo p_Valor, qsizetype p_PrimeraPropiedad, qint64 p_BytesAntes,
                       qsizetype p_AnchosAntes) {
    const Tramo nombre = m_propiedades.at(p_PrimeraPropiedad + p_PropiedadNombre).valor;
    const quint32 hash = hashTramo(nombre);
    if (!m_indice.isEmpty()) {
        const qsizetype mascara = m_indice.size() - 1;
        for (qsizetype h = hash & mascara; m_indice.at(h).campo != 0; h = (h + 1) & mascara) {
            const Hueco& hueco = m_indice.at(h);
            if (hueco.hash != hash) continue;
            if (::mismoNombre(texto(tramoNombre(hueco.campo - 1)), texto(nombre))) {
                m_largo = p_BytesAntes;
                m_propiedades.resize(p_PrimeraPropiedad);
                m_anchos.resize(p_AnchosAntes);
                return false;
            }
        }
    }
    Campo c;
    c.valor = p_Valor;
    c.primeraPropiedad = quint32(p_PrimeraPropiedad);
    c.propiedadNombre = quint32(p_PropiedadNombre);
    m_campos.append(c);
    // Kept at most three quarters full.
    if (m_campos.size() * 4 > m_indice.size() * 3) {
        const QList<Hueco> antes = std::exchange(m_indice, QList<Hueco>(qMax<qsizetype>(64, m_indice.size() * 2)));
        for (const Hueco& h : antes)
            if (h.campo != 0) indexar(h.campo - 1, h.hash);
    }
    indexar(m_campos.size() - 1, hash);
    return true;
}

void DatosXRP::indexar(qsizetype p_i, quint32 p_Hash) {
    const qsizetype mascara = m_indice.size() - 1;
    qsizetype h = p_Hash & mascara;
    while (m_indice.at(h).campo != 0) h = (h + 1) & mascara;
    m_indice[h] = Hueco{quint32(p_i + 1), p_Hash};
}

// ---------------------------------------------------------------------------
// The reader

clsParserXML::clsParserXML(const RegistroMotor* p_Registro)
    : booDesarrollo(RegistroMotor::booVersionDesarrollo()), m_registro(p_Registro) {}

vb::CollectionPtr clsParserXML::colObtenerDatosXRP(const QString& p_strFichero, vb::CollectionPtr& p_colErrores) {
    const std::shared_ptr<DatosXRP> datos = datosXRP(p_strFichero, p_colErrores);
    return datos ? datos->coleccion() : nullptr;
}

std::shared_ptr<DatosXRP> clsParserXML::datosXRP(const QString& p_strFichero, vb::CollectionPtr& p_colErrores) {
    const RegistroMotor apagado;
    const RegistroMotor& registro = m_registro ? *m_registro : apagado;
    try {
        QFile fichero(BFG_FIC::strRutaSistema(p_strFichero));
        if (!fichero.open(QIODevice::ReadOnly)) throw ErrorFichero::desdeFichero(fichero);
        auto datos = std::make_shared<DatosXRP>();
        // The names and values are hardly ever more bytes than the file has:
        // their room is taken at once (the system gives the pages only as
        // they are written) and what was not used is given back at the end.
        datos->m_bytes.resize(fichero.size());
        const auto& control = ansi().control;
        QByteArray bloque(kBloque, Qt::Uninitialized);
        // What was read since the last tag found and is not in the block at
        // hand: before the fields only its last characters, which may begin
        // the opening tag; inside them, the field begun in an earlier block.
        QByteArray guardado;
        int estado = 1;
        for (qint64 resto = fichero.size(); resto > 0;) {
            const qint64 leidos = fichero.read(bloque.data(), qMin(kBloque, resto));
            if (leidos <= 0) throw ErrorFichero::desdeFichero(fichero);
            resto -= leidos;
            if (estado == 3) continue;  // what follows the fields is not kept
            // NULs, tabs and line ends are left out wherever they stand: the
            // block is read without them.
            char* const b = bloque.data();
            qsizetype m = 0;
            for (qsizetype k = 0; k < leidos; ++k) {
                const char c = b[k];
                b[m] = c;
                m += !control[static_cast<unsigned char>(c)];
            }
            // The tags are looked for only at each '>', the character they all end in.
            qsizetype desde = 0;
            for (qsizetype i = 0; i < m && estado != 3;) {
                const void* mayor = std::memchr(b + i, '>', size_t(m - i));
                if (!mayor) break;
                const qsizetype hasta = static_cast<const char*>(mayor) - b + 1;
                i = hasta;
                // The character before the '>' tells which tag may end there.
                const char antes = hasta - 2 >= desde ? b[hasta - 2] : guardado.isEmpty() ? '\0' : guardado.back();
                const char final = mayuscula(antes);
                if (final != 'S' && final != 'D') continue;
                if (estado == 1) {
                    if (termina(guardado, b, desde, hasta, "<FIELDS>")) {
                        estado = 2;
                        guardado.clear();
                        desde = hasta;
                    }
                } else if (final == 'S') {
                    if (termina(guardado, b, desde, hasta, "</FIELDS>")) {
                        estado = 3;
                        guardado.clear();
                    }
                } else if (termina(guardado, b, desde, hasta, "</FIELD>")) {
                    if (guardado.isEmpty()) {
                        AgregarCampo(b + desde, hasta - desde, *datos, p_colErrores);
                    } else {
                        guardar(guardado, b + desde, hasta - desde);
                        AgregarCampo(guardado.constData(), guardado.size(), *datos, p_colErrores);
                        guardado.clear();
                    }
                    desde = hasta;
                }
            }
            if (estado == 1) {
                guardado.append(b + desde, m - desde);
                if (guardado.size() > 8) guardado = guardado.right(8);
            } else if (estado == 2) {
                guardar(guardado, b + desde, m - desde);
            }
        }
        datos->terminar();
        return datos;
    } catch (...) {
        registro.AgregarErrorLog(strDescripcionErrorActual(), QStringLiteral("colObtenerDatosXRP"), p_colErrores, true);
        return nullptr;
    }
}

// The number of an attribute's name given in plain characters: the names are
// mostly the same few, compared with those kept before a text is made.
quint32 clsParserXML::numeroAtributo(DatosXRP& p_Datos, QByteArrayView p_Atributo) {
    for (qsizetype i = 0; i < p_Datos.m_nombresPropiedad.size() && i < 8; ++i) {
        const QString& n = p_Datos.m_nombresPropiedad.at(i);
        if (n.size() != p_Atributo.size()) continue;
        qsizetype j = 0;
        while (j < n.size() && n.at(j).unicode() == char16_t(mayuscula(p_Atributo[j]))) ++j;
        if (j == n.size()) return quint32(i);
    }
    return p_Datos.nombrePropiedad(QString::fromLatin1(p_Atributo).toUpper());
}

// One element, from after the previous one to the end of its closing tag. Its
// attributes lie between "<FIELD" and the next '>', blank-separated NAME=VALUE
// pairs whose quotes are dropped and whose texts go to capitals; its value
// between the first "<VALUE>" and "</VALUE>" before "</FIELD>". An element of
// plain characters in its attributes is read here on its bytes; any other goes
// the general road.
void clsParserXML::AgregarCampo(const char* p_Bytes, qsizetype p_n, DatosXRP& p_Datos,
                                vb::CollectionPtr& p_colErrores) {
    const QByteArrayView e(p_Bytes, p_n);
    // Most elements begin with their tag, and most values stand right after it.
    const qsizetype apertura = e.startsWith("<FIELD") ? 0 : e.indexOf(QByteArrayView("<FIELD"));
    if (apertura < 0) return;  // no attributes, so no name
    const qsizetype fin = apertura + 6;
    if (fin >= p_n) return;
    const qsizetype mayor = e.indexOf('>', fin);
    if (mayor <= fin) return;
    QByteArrayView atributos = e.sliced(fin, mayor - fin);
    for (char c : atributos)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) {
            AgregarCampoXRP(win::fromAnsi(e.toByteArray()), p_Datos, p_colErrores);
            return;
        }
    struct Par {
        QByteArrayView atributo, valor;
    };
    std::array<Par, kMaxAtributos> pares;
    int n = 0;
    qsizetype nombre = -1;
    for (qsizetype i = 0; i < atributos.size();) {
        if (atributos[i] == ' ') {
            ++i;
            continue;
        }
        qsizetype j = i;
        while (j < atributos.size() && atributos[j] != ' ') ++j;
        const QByteArrayView parte = atributos.sliced(i, j - i);
        i = j;
        const qsizetype igual = parte.indexOf('=');
        if (igual < 0 || parte.indexOf('=', igual + 1) >= 0) continue;
        const Par par{sinComillas(parte.first(igual)), sinComillas(parte.sliced(igual + 1))};
        // A repeated attribute and a crowd of them go the general road, which tells of the first.
        bool repetido = n == kMaxAtributos;
        for (int k = 0; k < n && !repetido; ++k)
            repetido = !par.atributo.isEmpty() && igualesSinCaso(pares[size_t(k)].atributo, par.atributo);
        if (repetido) {
            AgregarCampoXRP(win::fromAnsi(e.toByteArray()), p_Datos, p_colErrores);
            return;
        }
        if (igualesSinCaso(par.atributo, "NAME")) nombre = n;
        pares[size_t(n++)] = par;
    }
    if (nombre < 0 || pares[size_t(nombre)].valor.isEmpty()) return;

    const qint64 bytesAntes = p_Datos.m_largo;
    const qsizetype primera = p_Datos.m_propiedades.size();
    for (int k = 0; k < n; ++k) {
        const QByteArrayView v = pares[size_t(k)].valor;
        DatosXRP::Propiedad p;
        p.nombre = numeroAtributo(p_Datos, pares[size_t(k)].atributo);
        p.valor = p_Datos.reservar(v.size());
        char* d = p_Datos.escribir(p.valor);
        for (qsizetype i = 0; i < v.size(); ++i) d[i] = mayuscula(v[i]);
        p_Datos.m_propiedades.append(p);
    }
    DatosXRP::Tramo tramoValor{p_Datos.m_largo, 0};
    // The element ends at its first closing tag in any case: if that is not
    // in capitals, there is none in capitals.
    const qsizetype cierre = e.endsWith("</FIELD>") ? p_n - 8 : -1;
    if (cierre > fin) {
        const QByteArrayView cuerpo = e.sliced(fin, cierre - fin);
        const qsizetype tras = mayor + 1 - fin;  // in cuerpo
        const bool enSuSitio =
            tras < cuerpo.size() && cuerpo.sliced(tras).startsWith("<VALUE>") && !atributos.endsWith("<VALUE");
        const qsizetype valor = enSuSitio ? tras : cuerpo.indexOf(QByteArrayView("<VALUE>"));
        if (valor >= 0 && valor + 7 < cuerpo.size()) {
            const void* menor = std::memchr(cuerpo.data() + valor + 7, '<', size_t(cuerpo.size() - valor - 7));
            const qsizetype primerMenor = menor ? static_cast<const char*>(menor) - cuerpo.data() : -1;
            const qsizetype finValor = primerMenor >= 0 && cuerpo.sliced(primerMenor).startsWith("</VALUE>")
                                           ? primerMenor
                                           : cuerpo.indexOf(QByteArrayView("</VALUE>"), valor + 7);
            if (finValor > valor + 7) {
                // Quotes become '#' in a value.
                tramoValor = p_Datos.reservar(finValor - valor - 7);
                char* d = p_Datos.escribir(tramoValor);
                const char* o = cuerpo.data() + valor + 7;
                for (qint64 i = 0; i < tramoValor.largo; ++i) d[i] = o[i] == '"' || o[i] == '\'' ? '#' : o[i];
            }
        }
    }
    if (!p_Datos.agregar(nombre, tramoValor, primera, bytesAntes, p_Datos.m_anchos.size()))
        Duplicado(QString::fromLatin1(pares[size_t(nombre)].valor).toUpper(), p_colErrores);
}

// The general road: the element's characters taken apart with the text functions.
void clsParserXML::AgregarCampoXRP(const QString& p_strElemento, DatosXRP& p_Datos, vb::CollectionPtr& p_colErrores) {
    const RegistroMotor apagado;
    const RegistroMotor& registro = m_registro ? *m_registro : apagado;
    QString nombre;
    QString valor;
    auto propiedades = vb::Collection::create();
    try {
        const QString cuerpo = vb::Trim(BFG_STR::strExtraerTextoDelimitado(p_strElemento, "<FIELD", "</FIELD>"));
        const QString atributos = vb::Trim(BFG_STR::strExtraerTextoDelimitado(p_strElemento, "<FIELD", ">"));
        valor = BFG_STR::strExtraerTextoDelimitado(cuerpo, "<VALUE>", "</VALUE>");
        auto partes = vb::Collection::create();
        BFG_STR::DescomponerCadena(atributos, QStringLiteral(" "), partes, 0, true, false);
        for (const QVariant& p : *partes) {
            const QString parte = p.toString();
            if (!parte.contains(u'=')) continue;
            const QStringList piezas = parte.split(u'=');
            if (piezas.size() != 2) continue;
            const QString atributo = vb::UCase(BFG_STR::strQuitarComillas(vb::Trim(piezas.at(0))));
            const QString valorAtributo = vb::UCase(BFG_STR::strQuitarComillas(vb::Trim(piezas.at(1))));
            // A repeated attribute raises here, and the field is left out.
            propiedades->Add(valorAtributo, atributo);
            if (atributo == QLatin1String("NAME")) nombre = valorAtributo;
        }
    } catch (...) {
        registro.AgregarErrorLog(strDescripcionErrorActual(), QStringLiteral("AgregarCampoXRP"), p_colErrores, true);
        return;
    }
    if (nombre.isEmpty()) return;
    valor.replace(u'"', u'#').replace(u'\'', u'#');
    const qint64 bytesAntes = p_Datos.m_largo;
    const qsizetype anchosAntes = p_Datos.m_anchos.size();
    const qsizetype primera = p_Datos.m_propiedades.size();
    qsizetype propiedadNombre = 0;
    for (auto it = propiedades->begin(); it != propiedades->end(); ++it) {
        DatosXRP::Propiedad p;
        p.nombre = p_Datos.nombrePropiedad(it.key());
        p.valor = p_Datos.anadir(it->toString());
        if (it.key() == QLatin1String("NAME")) propiedadNombre = p_Datos.m_propiedades.size() - primera;
        p_Datos.m_propiedades.append(p);
    }
    const DatosXRP::Tramo tramoValor = p_Datos.anadir(valor);
    if (!p_Datos.agregar(propiedadNombre, tramoValor, primera, bytesAntes, anchosAntes)) Duplicado(nombre, p_colErrores);
}

void clsParserXML::Duplicado(const QString& p_strNombre, vb::CollectionPtr& p_colErrores) {
    const RegistroMotor apagado;
    const RegistroMotor& registro = m_registro ? *m_registro : apagado;
    const QString aviso = QStringLiteral("Campo duplicado en el XML: '") + p_strNombre + QStringLiteral("' (se ignora).");
    registro.AgregarErrorLog(aviso, QStringLiteral("AgregarCampoXRP"), p_colErrores, false);
    if (booDesarrollo) ui::msgBox(aviso, ui::Icon::Information, ui::Buttons::OK, QStringLiteral("Versión en desarrollo"));
}
