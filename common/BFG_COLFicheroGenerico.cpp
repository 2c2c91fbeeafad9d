/*
 * Loads a delimited text file into a collection of records, optionally filtered, keyed and
 * grouped. The whole file is split into lines first, and one Carga object then takes them in file
 * order, because the header and the current group carry over from line to line. A vb::Error while
 * reading or storing ends the load and drops what was gathered. Errors while naming a record's
 * values are only noted, and the load goes on.
 */
#include "common/BFG_COLFicheroGenerico.h"

#include "common/BFG_FIC.h"
#include "common/BFG_STR.h"
#include "common/ErrorFichero.h"
#include "platform/vb/conversion.h"
#include "platform/vb/error.h"
#include "platform/vb/strings.h"
#include "platform/win/codepage.h"

#include <QFile>
#include <QRegularExpression>
#include <cmath>

namespace BFG_COL {

namespace {

const QString PREFIJO_CLAVE = QStringLiteral("K_");

void anotar(const vb::CollectionPtr& errores, const QString& procedimiento, const QString& descripcion) {
    // Without a list the text is dropped; the loader's null result is then the only sign of
    // failure.
    if (errores) errores->Add(QStringLiteral("Error de ejecución: ") + procedimiento + QStringLiteral(": ") +
                              descripcion);
}

QStringList lineasDe(const QString& fichero) {
    QFile f(BFG_FIC::strRutaSistema(vb::Trim(fichero)));
    if (!f.open(QIODevice::ReadOnly)) throw ErrorFichero::desdeFichero(f);
    const QString texto = win::fromAnsi(f.readAll());
    // CR LF stands first so that the pair counts as one line end, not two.
    static const QRegularExpression finDeLinea(QStringLiteral("\r\n|\r|\n"));
    QStringList lineas = texto.split(finDeLinea);
    // The end of the last line is no line of its own.
    if (!lineas.isEmpty() && lineas.back().isEmpty()) lineas.removeLast();
    return lineas;
}

// Filter values, counters and groups all pass through here, so " ab " and "AB" count as equal.
QString normalizado(const QVariant& valor) { return vb::UCase(vb::Trim(valor.toString())); }

// The options of one load, as the caller gave them.
struct Opciones {
    QString separador, campoGrupo, campoContador, campoFiltro, valorFiltro;
    bool cabecera = false, contadorNumerico = false;
};

// The state of one load: feed it the lines in file order, and drop it once linea has raised.
class Carga {
public:
    Carga(const Opciones& o, const vb::CollectionPtr& errores) : m_o(o), m_errores(errores) {}

    // Takes one non-empty line; raises on the first error.
    void linea(const QString& texto) {
        const auto registro = vb::Collection::create();
        // m_campos is 0 until a header has been read, then the header's field count.
        BFG_STR::DescomponerCadena(texto, m_o.separador, registro, qint16(m_campos), true, false);
        if (m_o.cabecera && !m_cabeceraLeida) {
            m_cabecera = registro;
            m_campos = registro->Count();
            m_cabeceraLeida = true;
            return;
        }
        if (m_o.cabecera) IndexarValores(registro, m_cabecera, m_errores);
        // Filtering comes before keying and grouping, so a rejected record can neither clash on
        // its key nor open a group.
        if (!pasaFiltro(*registro)) return;
        guardar(registro, claveRegistro(*registro));
    }

    const vb::CollectionPtr& resultado() const { return m_resultado; }

private:
    bool pasaFiltro(const vb::Collection& registro) const {
        if (m_o.campoFiltro.isEmpty()) return true;
        return normalizado(registro.Item(m_o.campoFiltro)) == vb::UCase(vb::Trim(m_o.valorFiltro));
    }

    QString claveRegistro(const vb::Collection& registro) const {
        if (m_o.campoContador.isEmpty()) return QString();
        QString valor = normalizado(registro.Item(m_o.campoContador));
        // The key keeps the text, not the number: "0012" gives "K_0012", while "000" or "ABC"
        // counts as zero and gives an empty key.
        if (m_o.contadorNumerico && vb::Val(valor) == 0) valor.clear();
        return valor.isEmpty() ? QString() : PREFIJO_CLAVE + valor;
    }

    const QVariant& valorGrupo(const vb::Collection& registro) const {
        if (m_o.cabecera) return registro.Item(m_o.campoGrupo);
        // A position that names no column of the line fails as a missing
        // column does; a number beyond the integer range is never converted.
        const double posicion = vb::Val(m_o.campoGrupo);
        // With three columns "3" is accepted, while "0", "4" and "2.5" raise.
        if (!(posicion >= 1 && posicion <= double(registro.Count())) || posicion != std::floor(posicion))
            throw vb::Error::standard(vb::err::SubscriptOutOfRange);
        return registro.Item(qsizetype(posicion));
    }

    // Counter keys share one collection when there is no grouping; with it, each group has its
    // own, so the same counter may recur in different groups.
    void guardar(const vb::CollectionPtr& registro, const QString& clave) {
        const QVariant item = vb::toVariant(registro);
        if (m_o.campoGrupo.isEmpty()) {
            m_resultado->Add(item, clave);
            return;
        }
        // The prefix keeps this from being empty, even for a blank group value, so the first
        // record always differs from the initial m_grupoAnterior and opens a group.
        const QString grupo = PREFIJO_CLAVE + normalizado(valorGrupo(*registro));
        // A group that comes back after another one finds its key taken: the
        // file must be ordered by the group field.
        if (grupo != m_grupoAnterior) {
            m_resultado->Add(vb::Collection::create(), grupo);
            m_grupoAnterior = grupo;
        }
        m_resultado->collection(m_grupoAnterior)->Add(item, clave);
    }

    // Held by reference: the options must outlive the load.
    const Opciones& m_o;
    vb::CollectionPtr m_errores;
    vb::CollectionPtr m_resultado = vb::Collection::create();
    vb::CollectionPtr m_cabecera = vb::Collection::create();
    qsizetype m_campos = 0;
    bool m_cabeceraLeida = false;
    QString m_grupoAnterior;
};

}  // namespace

vb::CollectionPtr colCargarFicheroGenerico(const QString& fichero, const QString& separador,
                                           const QString& campoGrupo, bool cabecera,
                                           const QString& campoContador, bool contadorNumerico,
                                           const QString& campoFiltro, const QString& valorFiltro,
                                           const vb::CollectionPtr& errores) {
    const QString procedimiento = QStringLiteral("colCargarFicheroGenerico");
    if (!BFG_FIC::booExisteFichero(fichero)) {
        if (errores)
            errores->Add(procedimiento + QStringLiteral(": No se encuentra el archivo '") + fichero +
                         QStringLiteral("'."));
        return nullptr;
    }
    const Opciones opciones{separador, campoGrupo, campoContador, campoFiltro, valorFiltro, cabecera,
                            contadorNumerico};
    // A file with no records gives an empty collection; null is kept for failure.
    Carga carga(opciones, errores);
    try {
        for (const QString& linea : lineasDe(fichero))
            if (!linea.isEmpty()) carga.linea(linea);
    } catch (const vb::Error& e) {
        anotar(errores, procedimiento, e.description());
        return nullptr;
    }
    return carga.resultado();
}

// Named copies are appended behind the unnamed values, which are then taken off the front. With
// header ID, NAME, the record 7, Ana, x becomes 7, Ana, x, 7, Ana and, after three removals, 7,
// Ana.
void IndexarValores(const vb::CollectionPtr& registro, const vb::CollectionPtr& cabecera,
                    const vb::CollectionPtr& errores) {
    const QString procedimiento = QStringLiteral("IndexarValores");
    // Each step catches its own error, so one bad name does not stop the remaining values or the
    // removal.
    auto paso = [&](auto&& cuerpo) {
        try {
            cuerpo();
        } catch (const vb::Error& e) {
            anotar(errores, procedimiento, e.description());
        }
    };
    if (!registro || !cabecera) {
        paso([] { throw vb::Error(91, QStringLiteral("Variable de objeto o bloque With no establecido")); });
        return;
    }
    // Counted before the loop, since every named copy makes the record longer.
    const qsizetype n = registro->Count();
    for (qsizetype i = 1; i <= n; ++i)
        paso([&] {
            // A name that repeats in the header fails on its second use: the error is noted and
            // that value is lost.
            if (cabecera->Count() >= i) registro->Add(registro->Item(i), cabecera->Item(i).toString());
        });
    // Always position 1, as the items behind move up after each removal.
    for (qsizetype i = 1; i <= n; ++i) paso([&] { registro->Remove(1); });
}

}  // namespace BFG_COL
