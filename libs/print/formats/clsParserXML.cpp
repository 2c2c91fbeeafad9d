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
#include <QMutex>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include <sys/mman.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// ---------------------------------------------------------------------------
// Memory for the big arrays

namespace detalleXRP {

namespace {
constexpr std::size_t kPaginaGrande = std::size_t(2) << 20;
std::size_t redondear(std::size_t n, std::size_t m) { return (n + m - 1) / m * m; }
}  // namespace

void* tomar(std::size_t p_Bytes, bool p_Grande, void*& p_Mapa, std::size_t& p_LargoMapa) {
    p_Mapa = nullptr;
    p_LargoMapa = 0;
    if (p_Grande) {
        // Address room only (the system gives the pages as they are written),
        // begun at a huge page's edge so that every page of it can be one.
        const std::size_t util = redondear(qMax<std::size_t>(p_Bytes, 1), kPaginaGrande);
        const std::size_t largo = util + kPaginaGrande;
        void* mapa = mmap(nullptr, largo, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (mapa != MAP_FAILED) {
            auto* inicio = reinterpret_cast<char*>(redondear(reinterpret_cast<std::uintptr_t>(mapa), kPaginaGrande));
#ifdef MADV_HUGEPAGE
            madvise(inicio, util, MADV_HUGEPAGE);
#endif
            p_Mapa = mapa;
            p_LargoMapa = largo;
            return inicio;
        }
    }
    void* datos = std::calloc(qMax<std::size_t>(p_Bytes, 1), 1);
    if (!datos) throw std::bad_alloc();
    return datos;
}

void* agrandar(void* p_Datos, std::size_t p_Antes, std::size_t p_Bytes, void*& p_Mapa, std::size_t& p_LargoMapa) {
    if (p_Mapa) {
        void* mapa = nullptr;
        std::size_t largo = 0;
        void* datos = tomar(p_Bytes, true, mapa, largo);
        std::memcpy(datos, p_Datos, p_Antes);
        soltar(p_Datos, p_Mapa, p_LargoMapa);
        p_Mapa = mapa;
        p_LargoMapa = largo;
        return datos;
    }
    void* datos = std::realloc(p_Datos, qMax<std::size_t>(p_Bytes, 1));
    if (!datos) throw std::bad_alloc();
    if (p_Bytes > p_Antes) std::memset(static_cast<char*>(datos) + p_Antes, 0, p_Bytes - p_Antes);
    return datos;
}

void soltar(void* p_Datos, void* p_Mapa, std::size_t p_LargoMapa) {
    if (p_Mapa)
        munmap(p_Mapa, p_LargoMapa);
    else
        std::free(p_Datos);
}

namespace {
// The blocks the last report read gave back (its bytes and its arrays), kept
// for the next, the oldest let go first.
constexpr int kGuardados = 4;
struct BloquesGuardados {
    QMutex cerrojo;
    struct Bloque {
        void* mapa = nullptr;
        std::size_t largo = 0;
    };
    std::array<Bloque, kGuardados> bloques;
    int n = 0;
};
BloquesGuardados& guardados() {
    static BloquesGuardados b;
    return b;
}
}  // namespace

void* tomarBytes(std::size_t p_Bytes, void*& p_Mapa, std::size_t& p_LargoMapa) {
    const std::size_t util = redondear(qMax<std::size_t>(p_Bytes, 1), kPaginaGrande);
    {
        BloquesGuardados& g = guardados();
        QMutexLocker cierre(&g.cerrojo);
        // A block is the right one when it holds the bytes and is not more
        // than twice their room (a big block kept for a small report would
        // keep its memory taken for nothing).
        for (int i = 0; i < g.n; ++i) {
            const BloquesGuardados::Bloque b = g.bloques[size_t(i)];
            if (b.largo < util + kPaginaGrande || b.largo > 2 * (util + kPaginaGrande)) continue;
            for (int k = i + 1; k < g.n; ++k) g.bloques[size_t(k - 1)] = g.bloques[size_t(k)];
            --g.n;
            p_Mapa = b.mapa;
            p_LargoMapa = b.largo;
            return reinterpret_cast<char*>(redondear(reinterpret_cast<std::uintptr_t>(p_Mapa), kPaginaGrande));
        }
    }
    return tomar(p_Bytes, true, p_Mapa, p_LargoMapa);
}

void soltarBytes(void* p_Datos, void* p_Mapa, std::size_t p_LargoMapa) {
    if (!p_Mapa) {
        soltar(p_Datos, p_Mapa, p_LargoMapa);
        return;
    }
    BloquesGuardados& g = guardados();
    QMutexLocker cierre(&g.cerrojo);
    if (g.n == kGuardados) {
        munmap(g.bloques[0].mapa, g.bloques[0].largo);
        for (int k = 1; k < g.n; ++k) g.bloques[size_t(k - 1)] = g.bloques[size_t(k)];
        --g.n;
    }
    g.bloques[size_t(g.n++)] = BloquesGuardados::Bloque{p_Mapa, p_LargoMapa};
}

}  // namespace detalleXRP

namespace {

// Past this many attributes a field is read by the general road.
constexpr int kMaxAtributos = 16;
// Zeroed bytes after the report's: a scan of 16 bytes at a time stops in them.
constexpr qint64 kRelleno = 64;

// The characters of the 256 bytes.
struct Ansi {
    std::array<char16_t, 256> caracter{};
    Ansi() {
        for (int b = 0; b < 256; ++b) caracter[size_t(b)] = win::charFromCode(win::CodePage::Ansi1252, b).unicode();
    }
};

const Ansi& ansi() {
    static const Ansi tabla;
    return tabla;
}

// NULs, tabs and line ends: the reader leaves them out wherever they stand.
bool esControl(char c) { return c == '\0' || c == '\t' || c == '\n' || c == '\r'; }

char16_t minuscula(char16_t u) { return unsigned(u) - u'A' < 26u ? char16_t(u + 32) : u; }
char mayuscula(char c) { return unsigned(c) - 'a' < 26u ? char(c - 32) : c; }

bool esAscii(QStringView s) {
    for (QChar c : s)
        if (c.unicode() >= 0x80) return false;
    return true;
}

bool esAscii(const char* s, qint64 n) {
    for (qint64 i = 0; i < n; ++i)
        if (static_cast<unsigned char>(s[i]) >= 0x80) return false;
    return true;
}

// Names are compared as a collection compares its keys: case-folded (for
// plain ASCII, A-Z lowered). Their hash is of the folded characters: eight
// bytes at a time for a name of plain ASCII (any other folded to plain ASCII
// is hashed as one), mixed so that the low bits the index uses depend on
// every character.
quint64 bajar8(quint64 w) {
    // Bytes below 0x80: adding these sets the top bit of those from 'A' on, and of those past 'Z'.
    const quint64 desdeA = w + 0x3f3f3f3f3f3f3f3full;
    const quint64 trasZ = w + 0x2525252525252525ull;
    return w | ((desdeA & ~trasZ & 0x8080808080808080ull) >> 2);
}

// `leible`: the eight bytes from the last of the name on can be read.
template <bool leible>
Q_ALWAYS_INLINE quint32 hashAscii(const char* s, qint64 n) {
    quint64 h = quint64(n) * 0x9e3779b97f4a7c15ull;
    qint64 i = 0;
    for (; i + 8 <= n; i += 8) {
        quint64 w;
        std::memcpy(&w, s + i, 8);
        h = (h ^ bajar8(w)) * 0xff51afd7ed558ccdull;
        h ^= h >> 32;
    }
    if (i < n) {
        quint64 w = 0;
        if constexpr (leible) {
            std::memcpy(&w, s + i, 8);
            w &= ~quint64(0) >> (8 * (8 - (n - i)));
        } else {
            for (qint64 k = i; k < n; ++k) w |= quint64(static_cast<unsigned char>(s[k])) << (8 * (k - i));
        }
        h = (h ^ bajar8(w)) * 0xff51afd7ed558ccdull;
    }
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    h ^= h >> 29;
    return quint32(h);
}
quint32 hashAscii(const char* s, qint64 n) { return hashAscii<false>(s, n); }

quint32 hashNombre(QStringView s) {
    const QString plegado = esAscii(s) ? QString() : s.toString().toCaseFolded();
    const QStringView t = esAscii(s) ? s : QStringView(plegado);
    if (esAscii(t)) {
        QVarLengthArray<char, 64> bytes(t.size());
        for (qsizetype i = 0; i < t.size(); ++i) bytes[i] = char(t[i].unicode());
        return hashAscii(bytes.constData(), bytes.size());
    }
    quint32 h = 2166136261u;
    for (QChar c : t) h = (h ^ c.unicode()) * 16777619u;
    h ^= h >> 16;
    h *= 0x85ebca6bu;
    h ^= h >> 13;
    h *= 0xc2b2ae35u;
    return h ^ (h >> 16);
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

// A stretch of an element's bytes with the quotes of both ends taken off, as
// strQuitarComillas does for a text without blanks.
QByteArrayView sinComillas(QByteArrayView s) {
    while (!s.isEmpty() && s.front() == '"') s = s.sliced(1);
    while (!s.isEmpty() && s.back() == '"') s.chop(1);
    return s;
}

// From p on, the first byte below 14 (the line ends among them), '<', '>' or
// a quote. A zero byte stops it: the report's bytes are followed by some.
Q_ALWAYS_INLINE const char* especial(const char* p) {
#if defined(__SSE2__)
    const __m128i trece = _mm_set1_epi8(13);
    const __m128i dos = _mm_set1_epi8(2);
    const __m128i mayor = _mm_set1_epi8('>');  // '<' | 2 is '>'
    const __m128i comillas = _mm_set1_epi8('"');
    const __m128i apostrofo = _mm_set1_epi8('\'');
    for (;; p += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i bajo = _mm_cmpeq_epi8(_mm_min_epu8(v, trece), v);
        const __m128i angulo = _mm_cmpeq_epi8(_mm_or_si128(v, dos), mayor);
        const __m128i comilla = _mm_or_si128(_mm_cmpeq_epi8(v, comillas), _mm_cmpeq_epi8(v, apostrofo));
        const int m = _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(bajo, angulo), comilla));
        if (m != 0) return p + __builtin_ctz(unsigned(m));
    }
#else
    for (;; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c < 14 || c == '<' || c == '>' || c == '"' || c == '\'') return p;
    }
#endif
}

// The attributes of an element: blank-separated NAME=VALUE pairs whose quotes
// are dropped.
struct Atributos {
    // Left uninitialised: only the first n are written and read.
    struct Par {
        const char* datosAtributo;
        qsizetype largoAtributo;
        const char* datosValor;
        qsizetype largoValor;
        QByteArrayView atributo() const { return {datosAtributo, largoAtributo}; }
        QByteArrayView valor() const { return {datosValor, largoValor}; }
    };
    Par pares[kMaxAtributos];
    int n = 0;
    int nombre = -1;
    enum Lectura { Bien, SinNombre, General };

    // General when the element must go the general road (a repeated attribute,
    // a crowd of them), which tells of what it finds.
    Lectura leer(QByteArrayView p_Atributos) {
        for (qsizetype i = 0; i < p_Atributos.size();) {
            if (p_Atributos[i] == ' ') {
                ++i;
                continue;
            }
            qsizetype j = i;
            qsizetype igual = -1;
            bool otroIgual = false;
            for (; j < p_Atributos.size() && p_Atributos[j] != ' '; ++j)
                if (p_Atributos[j] == '=') {
                    otroIgual = otroIgual || igual >= 0;
                    igual = j;
                }
            const qsizetype desde = i;
            i = j;
            if (igual < 0 || otroIgual) continue;
            const QByteArrayView atributo = sinComillas(p_Atributos.sliced(desde, igual - desde));
            const QByteArrayView valor = sinComillas(p_Atributos.sliced(igual + 1, j - igual - 1));
            const Par par{atributo.data(), atributo.size(), valor.data(), valor.size()};
            bool repetido = n == kMaxAtributos;
            for (int k = 0; k < n && !repetido; ++k)
                repetido = !atributo.isEmpty() && igualesSinCaso(pares[k].atributo(), atributo);
            if (repetido) return General;
            if (igualesSinCaso(atributo, "NAME")) nombre = n;
            pares[n++] = par;
        }
        return nombre < 0 || pares[nombre].largoValor == 0 ? SinNombre : Bien;
    }
};

}  // namespace

// ---------------------------------------------------------------------------
// The fields read

QString DatosXRP::texto(Tramo p_Tramo) const {
    if (p_Tramo.largo == kAncho) return m_anchos.at(p_Tramo.inicio);
    QString t(p_Tramo.largo, Qt::Uninitialized);
    char16_t* d = reinterpret_cast<char16_t*>(t.data());
    const char* o = m_bytes.data() + p_Tramo.inicio;
    const auto& caracter = ansi().caracter;
    for (qint64 i = 0; i < qint64(p_Tramo.largo); ++i) d[i] = caracter[static_cast<unsigned char>(o[i])];
    return t;
}

DatosXRP::Tramo DatosXRP::tramoNombre(qsizetype p_i) const {
    const qsizetype fin = finPropiedades(p_i);
    for (qsizetype k = m_campos.at(p_i).primeraPropiedad; k < fin; ++k)
        if (m_propiedades.at(k).nombre == 0) return m_propiedades.at(k).tramo();
    return Tramo{};
}

bool DatosXRP::mismoNombre(Tramo p_Tramo, QStringView p_Nombre) const {
    if (p_Tramo.largo != kAncho && esAscii(p_Nombre)) {
        if (qsizetype(p_Tramo.largo) != p_Nombre.size()) return false;
        const char* o = m_bytes.data() + p_Tramo.inicio;
        for (qint64 i = 0; i < qint64(p_Tramo.largo); ++i)
            if (minuscula(static_cast<unsigned char>(o[i])) != minuscula(p_Nombre[i].unicode())) return false;
        return true;
    }
    return ::mismoNombre(texto(p_Tramo), p_Nombre);
}

quint32 DatosXRP::hashTramo(Tramo p_Tramo) const {
    if (p_Tramo.largo != kAncho) {
        const char* o = m_bytes.data() + p_Tramo.inicio;
        if (esAscii(o, p_Tramo.largo)) return hashAscii(o, p_Tramo.largo);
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
    return finPropiedades(p_i) - qsizetype(m_campos.at(p_i).primeraPropiedad);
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
        entrada->Add(texto(p.tramo()), QStringLiteral("VALOR"));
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

// A text of the general road: as bytes when the code page holds every
// character of it and the room up to the bytes still to be read holds them
// (the element's own bytes, of which it is made, are behind it), else kept whole.
DatosXRP::Tramo DatosXRP::anadir(const QString& p_Texto) {
    const qsizetype antes = m_bytes.size();
    if (antes + p_Texto.size() <= m_limite) {
        const auto& caracter = ansi().caracter;
        char* o = m_bytes.data() + antes;
        qsizetype i = 0;
        for (; i < p_Texto.size(); ++i) {
            const QChar c = p_Texto.at(i);
            const int b = win::charCode(win::CodePage::Ansi1252, c);
            if (b < 0 || caracter[size_t(b)] != c.unicode()) break;
            o[i] = char(b);
        }
        if (i == p_Texto.size()) {
            m_bytes.extender(std::size_t(i));
            return Tramo{quint32(antes), quint32(i)};
        }
    }
    m_anchos.append(p_Texto);
    return Tramo{quint32(m_anchos.size() - 1), kAncho};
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

qsizetype DatosXRP::buscar(Tramo p_Nombre, quint32 p_Hash) const {
    const qsizetype mascara = m_indice.size() - 1;
    for (qsizetype h = p_Hash & mascara; m_indice.at(h).campo != 0; h = (h + 1) & mascara) {
        const Hueco& hueco = m_indice.at(h);
        if (hueco.hash == p_Hash && mismoNombre(tramoNombre(hueco.campo - 1), p_Nombre))
            return qsizetype(hueco.campo) - 1;
    }
    return -1;
}

bool DatosXRP::mismoNombre(Tramo p_a, Tramo p_b) const {
    const bool enBytes = p_a.largo != kAncho && p_b.largo != kAncho;
    const char* a = m_bytes.data() + p_a.inicio;
    const char* b = m_bytes.data() + p_b.inicio;
    return enBytes && esAscii(a, p_a.largo) && esAscii(b, p_b.largo)
               ? igualesSinCaso(QByteArrayView(a, p_a.largo), QByteArrayView(b, p_b.largo))
               : ::mismoNombre(texto(p_a), texto(p_b));
}

bool DatosXRP::agregar(Tramo p_Valor, qsizetype p_PrimeraPropiedad, qsizetype p_AnchosAntes) {
    Tramo nombre;
    for (qsizetype k = p_PrimeraPropiedad; k < m_propiedades.size(); ++k)
        if (m_propiedades.at(k).nombre == 0) {
            nombre = m_propiedades.at(k).tramo();
            break;
        }
    const quint32 hash = hashTramo(nombre);
    if (buscar(nombre, hash) >= 0) {
        m_propiedades.cortar(p_PrimeraPropiedad);
        m_anchos.resize(p_AnchosAntes);
        return false;
    }
    m_campos.append(Campo{p_Valor.inicio, p_Valor.largo, quint32(p_PrimeraPropiedad)});
    insertar(m_campos.size() - 1, hash);
    return true;
}

void DatosXRP::insertar(qsizetype p_i, quint32 p_Hash) {
    // Kept at most three quarters full.
    if (++m_indexados * 4 > m_indice.size() * 3) {
        TablaXRP<Hueco> antes = std::move(m_indice);
        m_indice.iniciar(std::size_t(antes.size()) * 2, m_grande);
        m_indice.extender(std::size_t(antes.size()) * 2);
        for (qsizetype i = 0; i < antes.size(); ++i)
            if (antes.at(i).campo != 0) indexar(antes.at(i).campo - 1, antes.at(i).hash);
    }
    indexar(p_i, p_Hash);
}

void DatosXRP::quitar(const QList<qsizetype>& p_Posiciones) {
    if (p_Posiciones.isEmpty()) return;
    qsizetype campos = 0, propiedades = 0, siguiente = 0;
    for (qsizetype i = 0; i < m_campos.size(); ++i) {
        if (siguiente < p_Posiciones.size() && p_Posiciones.at(siguiente) == i) {
            ++siguiente;
            continue;
        }
        const qsizetype desde = m_campos.at(i).primeraPropiedad, hasta = finPropiedades(i);
        Campo c = m_campos.at(i);
        c.primeraPropiedad = quint32(propiedades);
        for (qsizetype k = desde; k < hasta; ++k) m_propiedades[propiedades++] = m_propiedades.at(k);
        m_campos[campos++] = c;
    }
    m_campos.cortar(campos);
    m_propiedades.cortar(propiedades);
    // The fields after one taken out move back by one.
    for (qsizetype h = 0; h < m_indice.size(); ++h) {
        Hueco& hueco = m_indice[h];
        if (hueco.campo == 0) continue;
        const auto antes = std::lower_bound(p_Posiciones.begin(), p_Posiciones.end(), qsizetype(hueco.campo - 1));
        hueco.campo -= quint32(antes - p_Posiciones.begin());
    }
}

void DatosXRP::indexar(qsizetype p_i, quint32 p_Hash) {
    const qsizetype mascara = m_indice.size() - 1;
    qsizetype h = p_Hash & mascara;
    while (m_indice.at(h).campo != 0) h = (h + 1) & mascara;
    m_indice[h] = Hueco{quint32(p_i + 1), p_Hash};
}

// ---------------------------------------------------------------------------
// The reader

// One reading of a report, a block at a time into the result's memory past
// the texts kept: the tags are found at each '>', the character they all end
// in, looking back past the characters left out; most elements are of one
// shape, read at once where they stand, and any other is put together without
// the characters left out and taken apart as a whole. The texts of a field go
// down to the end of those kept before it, and the bytes still to be taken
// apart go down after them before the next block when that frees more than it
// moves; an element longer than a block is read whole where it stands.
//
// The index of the names is put together after the fields, a region of it at
// a time: while the report is read, each field goes (with its name's hash) to
// the end of a list of those whose place falls in the same region, kept in
// that region's own room, and then each region is filled from its list while
// it is in the cache. Put in as they are read, every field would cost a
// wait for a piece of the index brought from memory. More fields than the
// index holds make it larger, their lists moved. A field read by the general
// road, or one whose region's list is full (one name over and over), has every
// field before it put in the index first, and from then on each is put in as
// it is read.
class LectorXRP {
public:
    LectorXRP(clsParserXML& p_Parser, DatosXRP& p_Datos, vb::CollectionPtr& p_colErrores, QFile& p_Fichero,
              qint64 p_Largo)
        : m_parser(p_Parser), m_datos(p_Datos), m_errores(p_colErrores), m_fichero(p_Fichero), m_total(p_Largo),
          m_b(p_Datos.m_bytes.data()), m_bloque(qMax<qint64>(1, p_Parser.medidas.bloque)),
          m_maxRegion(potenciaDeDos(p_Parser.medidas.region)) {
        std::memset(m_b, 0, std::size_t(kRelleno));
        // The index is empty and its room not yet zeroed.
        Q_ASSERT(m_datos.m_indexados == 0);
        regiones();
    }

    void leer();

private:
    // The smallest power of two not below n (1 at least).
    static qsizetype potenciaDeDos(qsizetype n) {
        qsizetype p = 1;
        while (p < n && p < (qsizetype(1) << 40)) p *= 2;
        return p;
    }

    void leerCampos();
    // The next block of the report after the bytes read, the bytes from
    // m_vivo on perhaps moved down first by m_movido; false at the report's end.
    bool traer();
    // A stretch of the bytes read moved down to the end of those kept, in
    // capitals if so asked; its place there.
    Q_ALWAYS_INLINE quint32 conservar(char* p_Datos, qint64 p_Largo, bool p_Mayusculas);
    // The character before position p, past those left out, not looking
    // before `desde`; NUL when there is none.
    char anterior(qint64 p_Desde, qint64 p) const {
        do {
            if (--p < p_Desde) return '\0';
        } while (esControl(m_b[p]));
        return m_b[p];
    }
    // Whether the text up to the '>' at p ends in the tag, without regard to case.
    bool termina(qint64 p_Desde, qint64 p, QByteArrayView p_Etiqueta) const {
        for (qsizetype j = p_Etiqueta.size() - 2; j >= 0; --j) {
            do {
                if (--p < p_Desde) return false;
            } while (esControl(m_b[p]));
            if (mayuscula(m_b[p]) != p_Etiqueta[j]) return false;
        }
        return true;
    }
    // The position after the element of the usual shape at p, or -1 (nothing
    // done) for any other.
    qint64 campoUsual(qint64 p);
    Q_ALWAYS_INLINE bool valorUsual(qint64 mayor, qint64& p_Valor, qint64& p_FinValor, bool& p_Comillas) const;
    // The element from `desde` to the end of its closing tag at `hasta`.
    void elemento(qint64 p_Desde, qint64 p_Hasta);
    // The field of an element whose attributes were read, its value the stretch given.
    void guardar(Atributos& p_Atributos, qint64 p_Valor, qint64 p_LargoValor, bool p_Comillas);
    // The same for the usual field, whose one attribute is its name.
    void guardarNombre(char* p_Nombre, qint64 p_LargoNombre, qint64 p_Valor, qint64 p_LargoValor, bool p_Comillas);
    // The rest of both: the value kept and the field added, its attributes
    // from p_Primera on, its name kept at p_Nombre.
    Q_ALWAYS_INLINE void anotar(qint64 p_Valor, qint64 p_LargoValor, bool p_Comillas, qsizetype p_Primera,
                                quint32 p_Nombre, quint32 p_LargoNombre, quint32 p_Hash);

    // Looks for the oldest field waiting in the index, and for all of them
    // (those in the regions' lists first).
    void resolver();
    void vaciar();
    // The fields in the regions' lists put in the index; each field read after is put in as it is read.
    void construir();
    // The regions of an index of the size it has, their lists empty.
    void regiones();
    // The index twice as large, the fields in its regions' lists moved to the new regions' lists.
    void agrandar();
#if defined(__SSE2__)
    // Of the eight slots from h on, bit 2k set when the k-th is free and bit
    // 2k + 1 when it holds that hash.
    static unsigned libreOIgual(const DatosXRP::Hueco* h, quint32 p_Hash) {
        static_assert(sizeof(DatosXRP::Hueco) == 8 && offsetof(DatosXRP::Hueco, hash) == 4);
        // Each slot is {field, hash}: compared with {0, hash}.
        const __m128i patron = _mm_set_epi32(int(p_Hash), 0, int(p_Hash), 0);
        unsigned m = 0;
        for (int k = 0; k < 4; ++k) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h) + k);
            m |= unsigned(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(v, patron)))) << (4 * k);
        }
        return m;
    }
#endif

    clsParserXML& m_parser;
    DatosXRP& m_datos;
    vb::CollectionPtr& m_errores;
    QFile& m_fichero;
    const qint64 m_total;
    qint64 m_leidos = 0;
    char* const m_b;
    const qint64 m_bloque;  // bytes read at a time
    const qsizetype m_maxRegion;  // slots of a region at most
    qint64 m_n = 0;  // the end of the bytes read, zeroed room after it
    qint64 m_vivo = 0;  // the first byte read still needed
    qint64 m_movido = 0;
    // The fields read and not yet looked for in the index, in file order.
    struct Pendiente {
        qsizetype campo;
        quint32 nombre;  // among the bytes kept
        quint32 largoNombre;
        quint32 hash;
    };
    static constexpr int kPendientes = 16;
    struct Cola {
        std::array<Pendiente, kPendientes> p;
        int primero = 0, n = 0;
        int size() const { return n; }
        void push(const Pendiente& x) { p[size_t((primero + n++) % kPendientes)] = x; }
        Pendiente pop() {
            const Pendiente x = p[size_t(primero)];
            primero = (primero + 1) % kPendientes;
            --n;
            return x;
        }
    } m_pendientes;
    // Fields found to repeat an earlier name, taken out at the end.
    QList<qsizetype> m_quitados;

    // The regions of the index: the fields whose place falls in one wait in
    // its room, in file order, until it is filled. Each region is small
    // enough to stay in the cache while it is filled (m_maxRegion slots at
    // most).
    bool m_porRegiones = true;
    qsizetype m_region = 0;  // slots of a region, a power of two
    int m_bitsRegion = 0;
    std::vector<quint32> m_enRegion;  // fields waiting in each region
    qsizetype m_diferidos = 0;  // in all of them
    qsizetype m_maxDiferidos = 0;  // as many as the index holds
};

void LectorXRP::leer() {
    try {
        leerCampos();
    } catch (...) {
        // The repeated names among the fields read before the error are told
        // as they would have been had every field been looked for as it was read.
        try {
            vaciar();
        } catch (...) {
        }
        throw;
    }
    vaciar();
    m_datos.quitar(m_quitados);
}

bool LectorXRP::traer() {
    m_movido = 0;
    if (m_leidos == m_total) return false;
    // Put so that the block read begins at a line's edge (the system copies
    // faster so), a few bytes after the end of those kept.
    const qint64 destino = ((m_datos.m_bytes.size() + m_n - m_vivo + 63) & ~qint64(63)) - (m_n - m_vivo);
    const qint64 hueco = m_vivo - destino, cola = m_n - m_vivo;
    if (hueco > 0 && hueco >= cola) {
        std::memmove(m_b + destino, m_b + m_vivo, std::size_t(cola));
        m_movido = hueco;
        m_vivo = destino;
        m_n -= hueco;
    }
    // The bytes read never pass the report's length: the room holds them and what follows.
    const qint64 r = m_fichero.read(m_b + m_n, qMin(m_bloque, m_total - m_leidos));
    if (r <= 0) throw ErrorFichero::desdeFichero(m_fichero);
    m_leidos += r;
    m_n += r;
    std::memset(m_b + m_n, 0, std::size_t(kRelleno));
    return true;
}

inline quint32 LectorXRP::conservar(char* p_Datos, qint64 p_Largo, bool p_Mayusculas) {
    auto& bytes = m_datos.m_bytes;
    const qsizetype lugar = bytes.size();
    char* const d = m_b + lugar;
#if defined(__SSE2__)
    // A short one far enough down in one piece of sixteen bytes: what it
    // overwrites past its end is behind it. The bytes read are followed by room.
    if (p_Largo <= 16 && p_Datos - d >= 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p_Datos));
        if (p_Mayusculas) {
            // Compared signed: the bytes from 0x80 on are below 'a'.
            const __m128i minuscula = _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8('a' - 1)),
                                                    _mm_cmplt_epi8(v, _mm_set1_epi8('z' + 1)));
            v = _mm_sub_epi8(v, _mm_and_si128(minuscula, _mm_set1_epi8(0x20)));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), v);
        bytes.extender(std::size_t(p_Largo));
        return quint32(lugar);
    }
#endif
    // A long value little above the bytes kept stays where it was read: the
    // few bytes between (a sixteenth of it at most) are left unused rather
    // than all of it moved.
    if (!p_Mayusculas && p_Datos > d && (p_Datos - d) * 16 <= p_Largo) {
        bytes.extender(std::size_t(p_Datos - d + p_Largo));
        return quint32(p_Datos - m_b);
    }
    if (p_Mayusculas)
        for (qint64 i = 0; i < p_Largo; ++i) p_Datos[i] = mayuscula(p_Datos[i]);
    if (d != p_Datos) std::memmove(d, p_Datos, std::size_t(p_Largo));
    bytes.extender(std::size_t(p_Largo));
    return quint32(lugar);
}

void LectorXRP::leerCampos() {
    // The opening tag. Looking back from a '>' never goes past the last '>'
    // before it (no letter of a tag), so the bytes before that are let go.
    qint64 q = 0;
    for (;;) {
        const void* mayor = q < m_n ? std::memchr(m_b + q, '>', size_t(m_n - q)) : nullptr;
        if (!mayor) {
            q = m_n;  // no '>' before it
            if (!traer()) return;
            q -= m_movido;
            continue;
        }
        const qint64 p = static_cast<const char*>(mayor) - m_b;
        q = p + 1;
        if (mayuscula(anterior(m_vivo, p)) == 'S' && termina(m_vivo, p, "<FIELDS>")) break;
        m_vivo = q;
    }
    for (qint64 desde = q;;) {
        m_vivo = desde;
        const qint64 usual = campoUsual(desde);
        if (usual >= 0) {
            desde = usual;
            continue;
        }
        // Any other element ends at the first "</FIELD>" and the fields at
        // "</FIELDS>"; what has no end is left out. One of the usual shape
        // cut by the end of the bytes read is taken as such once it is whole.
        bool traido = false;
        for (qint64 q = desde;;) {
            const void* mayor = q < m_n ? std::memchr(m_b + q, '>', size_t(m_n - q)) : nullptr;
            if (!mayor) {
                q = m_n;
                if (!traer()) return;
                desde -= m_movido;
                q -= m_movido;
                traido = true;
                continue;
            }
            const qint64 p = static_cast<const char*>(mayor) - m_b;
            q = p + 1;
            const char final = mayuscula(anterior(desde, p));
            if (final == 'S') {
                if (termina(desde, p, "</FIELDS>")) return;
            } else if (final == 'D' && termina(desde, p, "</FIELD>")) {
                const qint64 entero = traido ? campoUsual(desde) : -1;
                if (entero < 0) elemento(desde, q);
                desde = entero < 0 ? q : entero;
                break;
            }
        }
    }
}

// The usual element: "<FIELD", attributes of plain characters up to the
// first '>' without a '<' among them, "<VALUE>" right after, a value without
// a character left out nor an angle bracket, "</VALUE></FIELD>"; line ends
// only before it. No other tag ends inside it.
// After the '>' at `mayor` of a usual element: "<VALUE>", the value, and
// "</VALUE></FIELD>"; false for any other.
inline bool LectorXRP::valorUsual(qint64 mayor, qint64& p_Valor, qint64& p_FinValor, bool& p_Comillas) const {
    const char* const b = m_b;
    if (m_n - mayor < 1 + 7 + 16 || std::memcmp(b + mayor + 1, "<VALUE>", 7) != 0) return false;
    p_Valor = mayor + 8;
    const char* s = b + p_Valor;
    for (;; ++s) {
        s = especial(s);
        const char c = *s;
        if (c == '<') break;
        if (c == '"' || c == '\'') {
            p_Comillas = true;
        } else if (c == '>' || esControl(c)) {
            return false;
        }
    }
    p_FinValor = s - b;
    return m_n - p_FinValor >= 16 && std::memcmp(s, "</VALUE></FIELD>", 16) == 0;
}

qint64 LectorXRP::campoUsual(qint64 p) {
    const char* const b = m_b;
#if defined(__SSE2__)
    // Mostly a line end or none: looked at a byte at a time, where the
    // field begins is guessed right and what follows needs not wait for it.
    while (p < m_n && esControl(b[p])) ++p;
    // Most fields are "<FIELD NAME=" and a name of a few plain characters
    // without a blank nor an equals sign, up to the '>': taken so at once
    // (any other is taken below, as these would be there). The bytes read are
    // followed by room; its zeroes match no tag nor plain character.
    if (std::memcmp(b + p, "<FIELD NAME=", 12) == 0) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + p + 12));
        const unsigned cierre = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('>'))));
        // Below a blank (compared signed, the bytes from 0x80 on are), past '~', '<', a blank or '='.
        const __m128i fuera = _mm_or_si128(
            _mm_or_si128(_mm_cmplt_epi8(v, _mm_set1_epi8(0x21)), _mm_cmpgt_epi8(v, _mm_set1_epi8(0x7E))),
            _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('<')), _mm_cmpeq_epi8(v, _mm_set1_epi8('='))));
        const unsigned antes = (cierre & (0u - cierre)) - 1;  // the bytes before the first '>'
        if (cierre != 0 && (unsigned(_mm_movemask_epi8(fuera)) & antes) == 0) {
            const qint64 mayor = p + 12 + __builtin_ctz(cierre);
            qint64 valor = 0, finValor = 0;
            bool comillas = false;
            if (!valorUsual(mayor, valor, finValor, comillas)) return -1;
            const QByteArrayView nombre = sinComillas(QByteArrayView(b + p + 12, mayor - p - 12));
            if (nombre.isEmpty()) return -1;
            guardarNombre(const_cast<char*>(nombre.data()), nombre.size(), valor, finValor - valor, comillas);
            return finValor + 16;
        }
    }
#endif
    if (m_n - p < 6 || std::memcmp(b + p, "<FIELD", 6) != 0) return -1;
    const qint64 fin = p + 6;
    qint64 mayor = fin;
    int blancos = 0, iguales = 0;
#if defined(__SSE2__)
    // Most attributes end within sixteen bytes.
    {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + fin));
        const auto mascara = [&v](char c) { return unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(c)))); };
        const unsigned cierre = mascara('>');
        if (cierre != 0) {
            const unsigned antes = (cierre & (0u - cierre)) - 1;  // the bytes before the first '>'
            // Below a blank (compared signed, the bytes from 0x80 on are), past '~', or '<'.
            const __m128i fuera =
                _mm_or_si128(_mm_cmplt_epi8(v, _mm_set1_epi8(0x20)), _mm_cmpgt_epi8(v, _mm_set1_epi8(0x7E)));
            if (((unsigned(_mm_movemask_epi8(fuera)) | mascara('<')) & antes) != 0) return -1;
            mayor = fin + __builtin_ctz(cierre);
            // One, or more than one (counted as two).
            const auto cuantos = [](unsigned m) { return m == 0 ? 0 : (m & (m - 1)) == 0 ? 1 : 2; };
            blancos = cuantos(mascara(' ') & antes);
            iguales = cuantos(mascara('=') & antes);
        }
    }
    if (mayor == fin)
#endif
    for (;; ++mayor) {
        const auto c = static_cast<unsigned char>(b[mayor]);  // the zeroed room ends it
        if (c == '>') break;
        if (c < 0x20 || c > 0x7E || c == '<') return -1;
        blancos += c == ' ';
        iguales += c == '=';
    }
    qint64 valor = 0, finValor = 0;
    bool comillas = false;
    if (mayor == fin || !valorUsual(mayor, valor, finValor, comillas)) return -1;
    Atributos atributos;
    const QByteArrayView zona(b + fin, mayor - fin);
    if (blancos == 1 && iguales == 1 && zona.size() >= 6 && std::memcmp(zona.data(), " NAME=", 6) == 0) {
        // The name alone, the usual.
        const QByteArrayView nombre = sinComillas(zona.sliced(6));
        if (nombre.isEmpty()) return -1;
        guardarNombre(const_cast<char*>(nombre.data()), nombre.size(), valor, finValor - valor, comillas);
        return finValor + 16;
    }
    if (atributos.leer(zona) != Atributos::Bien) return -1;
    guardar(atributos, valor, finValor - valor, comillas);
    return finValor + 16;
}

// Its attributes lie between "<FIELD" and the next '>', blank-separated
// NAME=VALUE pairs whose quotes are dropped and whose texts go to capitals;
// its value between the first "<VALUE>" and "</VALUE>" before "</FIELD>". An
// element of plain characters in its attributes is read here on its bytes;
// any other goes the general road.
void LectorXRP::elemento(qint64 p_Desde, qint64 p_Hasta) {
    // Without the characters left out, in place.
    qint64 n = p_Hasta - p_Desde;
    char* const o = m_b + p_Desde;
    qint64 m = 0;
    while (m < n && !esControl(o[m])) ++m;
    for (qint64 k = m; k < n; ++k) {
        o[m] = o[k];
        m += !esControl(o[k]);
    }
    n = m;
    const QByteArrayView e(o, n);
    // Most elements begin with their tag, and most values stand right after it.
    const qsizetype apertura = e.startsWith("<FIELD") ? 0 : e.indexOf(QByteArrayView("<FIELD"));
    if (apertura < 0) return;  // no attributes, so no name
    const qsizetype fin = apertura + 6;
    if (fin >= n) return;
    const qsizetype mayor = e.indexOf('>', fin);
    if (mayor <= fin) return;
    const QByteArrayView atributos = e.sliced(fin, mayor - fin);
    Atributos pares;
    bool general = false;
    for (char c : atributos)
        general = general || static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E;
    if (!general) {
        const Atributos::Lectura lectura = pares.leer(atributos);
        if (lectura == Atributos::SinNombre) return;
        general = lectura == Atributos::General;
    }
    if (general) {
        vaciar();
        // The element's bytes are in its text: its texts may take their room.
        m_datos.m_limite = p_Hasta;
        m_parser.AgregarCampoXRP(win::fromAnsi(e.toByteArray()), m_datos, m_errores);
        return;
    }
    qint64 inicioValor = 0, largoValor = 0;
    // The element ends at its first closing tag in any case: if that is not
    // in capitals, there is none in capitals.
    const qsizetype cierre = e.endsWith("</FIELD>") ? n - 8 : -1;
    if (cierre > fin) {
        const QByteArrayView cuerpo = e.sliced(fin, cierre - fin);
        const qsizetype valor = cuerpo.indexOf(QByteArrayView("<VALUE>"));
        if (valor >= 0 && valor + 7 < cuerpo.size()) {
            const qsizetype finValor = cuerpo.indexOf(QByteArrayView("</VALUE>"), valor + 7);
            if (finValor > valor + 7) {
                inicioValor = p_Desde + fin + valor + 7;
                largoValor = finValor - valor - 7;
            }
        }
    }
    guardar(pares, inicioValor, largoValor, true);
}

// The attributes' values and the value go down to the end of the bytes kept,
// in the order they stand in (each after the one before, so none is
// overwritten before it is moved).
void LectorXRP::guardar(Atributos& p_Atributos, qint64 p_Valor, qint64 p_LargoValor, bool p_Comillas) {
    auto& propiedades = m_datos.m_propiedades;
    const qsizetype primera = propiedades.size();
    quint32 nombre = 0, largoNombre = 0, hash = 0;
    for (int k = 0; k < p_Atributos.n; ++k) {
        const Atributos::Par& par = p_Atributos.pares[k];
        char* v = const_cast<char*>(par.datosValor);
        // The names are mostly the same few, compared with those kept before
        // a text is made; the field's name is the first of them.
        quint32 numero = k == p_Atributos.nombre ? 0u : quint32(-1);
        const auto& nombres = m_datos.m_nombresPropiedad;
        for (qsizetype i = 0; i < nombres.size() && i < 8 && numero == quint32(-1); ++i) {
            const QString& n = nombres.at(i);
            if (n.size() != par.largoAtributo) continue;
            qsizetype j = 0;
            while (j < n.size() && n.at(j).unicode() == char16_t(mayuscula(par.datosAtributo[j]))) ++j;
            if (j == n.size()) numero = quint32(i);
        }
        if (numero == quint32(-1)) numero = m_datos.nombrePropiedad(QString::fromLatin1(par.atributo()).toUpper());
        if (k == p_Atributos.nombre) {
            // The bytes read are followed by room. The piece of the index the
            // name falls in is brought near; it is looked for some fields later.
            hash = hashAscii<true>(v, par.largoValor);
            if (!m_porRegiones)
                __builtin_prefetch(m_datos.m_indice.data() + (hash & quint32(m_datos.m_indice.size() - 1)));
        }
        const quint32 lugar = conservar(v, par.largoValor, true);
        if (k == p_Atributos.nombre) {
            nombre = lugar;
            largoNombre = quint32(par.largoValor);
        }
        propiedades.append(DatosXRP::Propiedad{lugar, quint32(par.largoValor), numero});
    }
    anotar(p_Valor, p_LargoValor, p_Comillas, primera, nombre, largoNombre, hash);
}

void LectorXRP::guardarNombre(char* p_Nombre, qint64 p_LargoNombre, qint64 p_Valor, qint64 p_LargoValor,
                              bool p_Comillas) {
    auto& propiedades = m_datos.m_propiedades;
    const qsizetype primera = propiedades.size();
    // The bytes read are followed by room.
    const quint32 hash = hashAscii<true>(p_Nombre, p_LargoNombre);
    if (!m_porRegiones) __builtin_prefetch(m_datos.m_indice.data() + (hash & quint32(m_datos.m_indice.size() - 1)));
    const quint32 lugar = conservar(p_Nombre, p_LargoNombre, true);
    propiedades.append(DatosXRP::Propiedad{lugar, quint32(p_LargoNombre), 0});
    anotar(p_Valor, p_LargoValor, p_Comillas, primera, lugar, quint32(p_LargoNombre), hash);
}

inline void LectorXRP::anotar(qint64 p_Valor, qint64 p_LargoValor, bool p_Comillas, qsizetype p_Primera,
                              quint32 p_Nombre, quint32 p_LargoNombre, quint32 p_Hash) {
    // Quotes become '#' in a value.
    if (p_Comillas) {
        char* v = m_b + p_Valor;
        for (qint64 i = 0; i < p_LargoValor; ++i)
            if (v[i] == '"' || v[i] == '\'') v[i] = '#';
    }
    auto& campos = m_datos.m_campos;
    campos.append(
        DatosXRP::Campo{conservar(m_b + p_Valor, p_LargoValor, false), quint32(p_LargoValor), quint32(p_Primera)});
    if (m_porRegiones) {
        // More fields than the index holds make it larger; a region full
        // before it is (one name over and over) ends the lists.
        if (m_diferidos == m_maxDiferidos) agrandar();
        const qsizetype region = qsizetype(p_Hash & quint32(m_datos.m_indice.size() - 1)) >> m_bitsRegion;
        quint32& enRegion = m_enRegion[std::size_t(region)];
        if (qsizetype(enRegion) < m_region) {
            m_datos.m_indice[(region << m_bitsRegion) + enRegion] = DatosXRP::Hueco{quint32(campos.size()), p_Hash};
            ++enRegion;
            ++m_diferidos;
            return;
        }
        construir();
    }
    if (m_pendientes.size() == kPendientes) resolver();
    m_pendientes.push(Pendiente{campos.size() - 1, p_Nombre, p_LargoNombre, p_Hash});
}

void LectorXRP::resolver() {
    const Pendiente p = m_pendientes.pop();
    if (m_datos.buscar(DatosXRP::Tramo{p.nombre, p.largoNombre}, p.hash) < 0) {
        m_datos.insertar(p.campo, p.hash);
        return;
    }
    m_quitados.append(p.campo);
    m_parser.Duplicado(QString::fromLatin1(m_b + p.nombre, p.largoNombre), m_errores);
}

void LectorXRP::vaciar() {
    construir();
    while (m_pendientes.size() > 0) resolver();
}

void LectorXRP::regiones() {
    const qsizetype huecos = m_datos.m_indice.size();
    Q_ASSERT(huecos > 0 && (huecos & (huecos - 1)) == 0);
    m_region = qMin(huecos, m_maxRegion);
    m_bitsRegion = 0;
    while ((qsizetype(1) << m_bitsRegion) < m_region) ++m_bitsRegion;
    m_enRegion.assign(std::size_t(huecos / m_region), 0);
    m_maxDiferidos = huecos / 4 * 3;
}

void LectorXRP::agrandar() {
    using Hueco = DatosXRP::Hueco;
    auto& indice = m_datos.m_indice;
    TablaXRP<Hueco> antes = std::move(indice);
    const std::vector<quint32> enRegion = std::move(m_enRegion);
    const int bitsAntes = m_bitsRegion;
    const std::size_t huecos = std::size_t(antes.size()) * 2;
    // Its room is written before it is read, as the first's.
    if (m_datos.m_grande)
        indice.iniciarSinCeros(huecos);
    else
        indice.iniciar(huecos, false);
    indice.extender(huecos);
    regiones();
    // Each new region's fields come from one region before, in their order.
    const quint32 mascara = quint32(huecos - 1);
    for (std::size_t r = 0; r < enRegion.size(); ++r) {
        const Hueco* const lista = antes.data() + (qsizetype(r) << bitsAntes);
        for (quint32 k = 0; k < enRegion[r]; ++k) {
            const Hueco campo = lista[k];
            const qsizetype region = qsizetype(campo.hash & mascara) >> m_bitsRegion;
            indice[(region << m_bitsRegion) + m_enRegion[std::size_t(region)]++] = campo;
        }
    }
}

void LectorXRP::construir() {
    if (!m_porRegiones) return;
    m_porRegiones = false;
    using Hueco = DatosXRP::Hueco;
    auto& indice = m_datos.m_indice;
    const quint32 mascara = quint32(indice.size() - 1);
    // A region's list is taken out of its room, and the room zeroed, before it is filled.
    std::unique_ptr<Hueco[]> lista(new Hueco[std::size_t(m_region)]);
    // Those whose place is so near a region's end that the region has no
    // room left for them after it go in last, with the whole index there.
    std::vector<Hueco> ultimos;
    std::vector<qsizetype> repetidos;
    qsizetype puestos = 0;
    for (std::size_t r = 0; r < m_enRegion.size(); ++r) {
        Hueco* const inicio = indice.data() + (qsizetype(r) << m_bitsRegion);
        Hueco* const fin = inicio + m_region;
        const quint32 n = m_enRegion[r];
        std::memcpy(static_cast<void*>(lista.get()), inicio, n * sizeof(Hueco));
        std::memset(static_cast<void*>(inicio), 0, std::size_t(m_region) * sizeof(Hueco));
        // In file order: of two fields of the same name (their place is the
        // same) the first stays.
        for (quint32 k = 0; k < n; ++k) {
            const Hueco campo = lista[k];
            Hueco* h = indice.data() + (campo.hash & mascara);
            for (;;) {
#if defined(__SSE2__)
                // Eight slots at once: the first free one, or the first with
                // the same hash (rare) before it. Looked at one by one, the
                // end of the search would be a guess missed at most fields.
                if (fin - h >= 8) {
                    const unsigned m = libreOIgual(h, campo.hash);
                    if (m == 0) {
                        h += 8;
                        continue;
                    }
                    const int b = __builtin_ctz(m);
                    h += b >> 1;
                    if ((b & 1) == 0) {
                        *h = campo;
                        ++puestos;
                        break;
                    }
                } else
#endif
                {
                    if (h == fin) {
                        ultimos.push_back(campo);
                        break;
                    }
                    if (h->campo == 0) {
                        *h = campo;
                        ++puestos;
                        break;
                    }
                    if (h->hash != campo.hash) {
                        ++h;
                        continue;
                    }
                }
                if (m_datos.mismoNombre(m_datos.tramoNombre(h->campo - 1), m_datos.tramoNombre(campo.campo - 1))) {
                    repetidos.push_back(campo.campo - 1);
                    break;
                }
                ++h;
            }
        }
    }
    m_datos.m_indexados += puestos;
    for (const Hueco& campo : ultimos) {
        if (m_datos.buscar(m_datos.tramoNombre(campo.campo - 1), campo.hash) < 0)
            m_datos.insertar(campo.campo - 1, campo.hash);
        else
            repetidos.push_back(campo.campo - 1);
    }
    m_diferidos = 0;
    // Told in file order, as when each field is looked for as it is read.
    std::sort(repetidos.begin(), repetidos.end());
    for (const qsizetype i : repetidos) {
        m_quitados.append(i);
        const DatosXRP::Tramo nombre = m_datos.tramoNombre(i);
        m_parser.Duplicado(QString::fromLatin1(m_b + nombre.inicio, nombre.largo), m_errores);
    }
}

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
        if (!fichero.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) throw ErrorFichero::desdeFichero(fichero);
        const qint64 n = fichero.size();
        // A stretch's length is kept in 32 bits.
        if (n >= qint64(DatosXRP::kAncho)) throw vb::Error::standard(vb::err::OutOfMemory);
        auto datos = std::make_shared<DatosXRP>();
        const bool grande = n >= medidas.grande;
        datos->m_grande = grande;
        // Room for the whole report (the bytes kept and those read never pass
        // it) and zeroed room after it; only what is written of it is taken.
        if (grande)
            datos->m_bytes.iniciarSinCeros(std::size_t(n + kRelleno));
        else
            datos->m_bytes.iniciar(std::size_t(n + kRelleno), grande);
        // Room for the fields of a report of short ones, about 64 bytes each,
        // each with its name for an attribute; more is taken if they are more.
        // The index as small as holds them: every piece of it is read at random.
        // A big report's arrays take the blocks the last one gave back when
        // they fit (the fields, attributes and index are written before they
        // are read: the index's room is zeroed a region at a time as it is
        // filled).
        const qint64 campos = qMax<qint64>(16, n / 64);
        qint64 huecos = 64;
        while (huecos < campos) huecos *= 2;
        if (grande) {
            datos->m_campos.iniciarSinCeros(std::size_t(campos));
            datos->m_propiedades.iniciarSinCeros(std::size_t(campos));
            datos->m_indice.iniciarSinCeros(std::size_t(huecos));
        } else {
            datos->m_campos.iniciar(std::size_t(campos), false);
            datos->m_propiedades.iniciar(std::size_t(campos), false);
            datos->m_indice.iniciar(std::size_t(huecos), false);
        }
        datos->m_indice.extender(std::size_t(huecos));
        LectorXRP(*this, *datos, p_colErrores, fichero, n).leer();
        return datos;
    } catch (...) {
        registro.AgregarErrorLog(strDescripcionErrorActual(), QStringLiteral("colObtenerDatosXRP"), p_colErrores, true);
        return nullptr;
    }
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
    const qsizetype bytesAntes = p_Datos.m_bytes.size();
    const qsizetype anchosAntes = p_Datos.m_anchos.size();
    const qsizetype primera = p_Datos.m_propiedades.size();
    for (auto it = propiedades->begin(); it != propiedades->end(); ++it) {
        DatosXRP::Propiedad p;
        const DatosXRP::Tramo t = p_Datos.anadir(it->toString());
        p.inicio = t.inicio;
        p.largo = t.largo;
        p.nombre = p_Datos.nombrePropiedad(it.key());
        p_Datos.m_propiedades.append(p);
    }
    const DatosXRP::Tramo tramoValor = p_Datos.anadir(valor);
    if (!p_Datos.agregar(tramoValor, primera, anchosAntes)) {
        p_Datos.m_bytes.cortar(bytesAntes);
        Duplicado(nombre, p_colErrores);
    }
}

void clsParserXML::Duplicado(const QString& p_strNombre, vb::CollectionPtr& p_colErrores) {
    const RegistroMotor apagado;
    const RegistroMotor& registro = m_registro ? *m_registro : apagado;
    const QString aviso = QStringLiteral("Campo duplicado en el XML: '") + p_strNombre + QStringLiteral("' (se ignora).");
    registro.AgregarErrorLog(aviso, QStringLiteral("AgregarCampoXRP"), p_colErrores, false);
    if (booDesarrollo) ui::msgBox(aviso, ui::Icon::Information, ui::Buttons::OK, QStringLiteral("Versión en desarrollo"));
}
