// The list as a plain text listing, on the printer or into a text file: a title
// block, the column titles and one line per row, each column fitted to its
// width in characters.
#include "common/clsListView.h"

#include "common/BFG_STR.h"
#include "common/PasosConAviso.h"
#include "platform/vb/conversion.h"
#include "platform/vb/error.h"
#include "platform/vb/format.h"
#include "platform/win/codepage.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QTreeWidget>

#include <memory>

namespace {

// Each table line carries this margin twice, once inside the composed text and once when it is
// written, so titles and rows start at the same character position.
const QString kMargen = QStringLiteral("     ");

// Where the listing's lines go.
class SalidaListado {
public:
    virtual ~SalidaListado() = default;
    virtual void linea(const QString& texto) = 0;
    // Does nothing unless a derived output has bold type, so Imprimir can switch it without asking
    // which output it has.
    virtual void negrita(bool) {}
    virtual void terminar() = 0;
};

class SalidaImpresora : public SalidaListado {
public:
    explicit SalidaImpresora(const print::Target& destino) : m_impresora(destino) {}
    print::Surface& impresora() { return m_impresora; }
    void linea(const QString& texto) override { m_impresora.print(texto, true); }
    void negrita(bool activa) override { m_impresora.setFontBold(activa); }
    void terminar() override { m_impresora.endDoc(); }

private:
    print::Surface m_impresora;
};

class SalidaFichero : public SalidaListado {
public:
    // Truncate empties a file that already exists. When opening fails the constructor throws, so
    // Imprimir is left with a null output and has nothing to end.
    explicit SalidaFichero(const QString& ruta) : m_fichero(ruta) {
        if (!m_fichero.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw vb::Error::standard(vb::err::PathNotFound);
    }
    void linea(const QString& texto) override {
        if (m_fichero.write(win::toAnsi(texto) + "\r\n") < 0) throw vb::Error::standard(vb::err::PermissionDenied);
    }
    void terminar() override { m_fichero.close(); }

private:
    QFile m_fichero;
};

// The busy pointer while the listing is made, whatever way the member leaves.
class CursorOcupado {
public:
    CursorOcupado() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursorOcupado() { QApplication::restoreOverrideCursor(); }
};

// Translates the header's alignment numbers for strJustificarTexto; a number other than 1 or 2
// counts as left.
qint16 codigoJustificacion(qint32 alineacion) {
    return alineacion == 1 ? BFG_STR::kAlinearDerecha
           : alineacion == 2 ? BFG_STR::kAlinearCentro
                             : BFG_STR::kAlinearIzquierda;
}

// Width i of the listing; a width missing from the caller's list leaves that column out.
qint32 ancho(const vb::CollectionPtr& anchos, qint32 i) {
    if (i < 1 || i > anchos->Count()) return 0;
    return vb::CLng(anchos->Item(i));
}

}  // namespace

void clsListView::Imprimir(const QString& p_strTitulo, const vb::CollectionPtr& p_colAnchos, qint32 p_lngOrientacion,
                           const QString& p_strFont, qint32 p_lngTama, const vb::CollectionPtr& p_colTitulos,
                           const QString& p_strFichero) {
    CursorOcupado cursor;
    PasosConAviso paso(QStringLiteral("Imprimir"));
    vb::CollectionPtr anchos = p_colAnchos;
    // Without widths from the caller, the value stored on each header is used. Val reads the
    // leading number of the text, so a header with none gives 0 and its column is left out.
    if (!anchos) {
        anchos = vb::Collection::create();
        paso([&] {
            if (!m_control) throw vb::Error(91, QStringLiteral("Variable de objeto o de bloque With no establecida"));
            for (qint32 i = 1; i <= lngCabeceras(); ++i)
                anchos->Add(vb::CLng(vb::Val(m_control->headerItem()->data(i - 1, Qt::UserRole + 1).toString())));
        });
    }
    std::unique_ptr<SalidaListado> salida;
    // Borrowed pointer: salida owns the object. It stays null for a file, which is how the page
    // setup below is skipped.
    SalidaImpresora* impresora = nullptr;
    paso([&] {
        if (p_strFichero.isEmpty()) {
            auto s = std::make_unique<SalidaImpresora>(m_destinoImpresora);
            impresora = s.get();
            salida = std::move(s);
        } else {
            salida = std::make_unique<SalidaFichero>(p_strFichero);
        }
    });
    // The rest needs both an output and a list. An output that did open is still ended before
    // leaving, through a separate silenciosos() runner.
    if (paso.fallo() || !m_control) {
        if (salida) PasosConAviso::silenciosos()([&] { salida->terminar(); });
        return;
    }
    if (impresora) {
        print::Surface& s = impresora->impresora();
        paso([&] {
            // Checked before the cast, because converting a number to the enumeration would not
            // reject one other than 1 or 2.
            if (p_lngOrientacion != 1 && p_lngOrientacion != 2)
                throw vb::Error(380, QStringLiteral("El valor de la propiedad no es válido"));
            s.setOrientation(print::Orientation(p_lngOrientacion));
        });
        paso([&] { s.setFontName(p_strFont); });
        paso([&] { s.setFontSize(p_lngTama); });
    }

    QString titulos = kMargen;
    for (qint32 i = 1; i <= lngCabeceras(); ++i) {
        // Titles are left-justified whatever the column's alignment; only the row cells follow it.
        // With widths 10, 0 and 20 the text is 5 + 11 + 21 + 5 = 42 characters, counting the blank
        // after each printed column, and the separator gets 42 dashes.
        const qint32 a = ancho(anchos, i);
        if (a > 0) titulos += BFG_STR::strJustificarTexto(m_control->headerItem()->text(i - 1), BFG_STR::kAlinearIzquierda, a) + u' ';
    }
    titulos += kMargen;
    const QString separador = kMargen + QString(titulos.size(), u'-');
    auto linea = [&](const QString& texto) { paso([&] { salida->linea(texto); }); };

    linea(separador);
    linea(QString());
    paso([&] { salida->negrita(true); });
    if (p_colTitulos)
        for (const QVariant& t : *p_colTitulos) linea(kMargen + kMargen + vb::CStr(t));
    const QDateTime ahora = QDateTime::currentDateTime();
    const auto etiqueta = [&](const char* nombre) {
        // The padding lines the colons up: with the width at 12, "Hora" gets eight blanks before
        // its colon.
        return kMargen + kMargen + QString::fromLatin1(nombre).leftJustified(m_lngAnchoEtiquetas) + QStringLiteral(": ");
    };
    linea(etiqueta("Listado") + p_strTitulo);
    linea(etiqueta("Fecha") + vb::Format(ahora.date(), QStringLiteral("dd/mm/yyyy")));
    linea(etiqueta("Hora") + vb::Format(ahora, QStringLiteral("hh:mm:ss")));
    paso([&] { salida->negrita(false); });
    linea(QString());
    linea(separador);
    linea(kMargen + titulos);
    linea(separador);
    linea(QString());
    for (qint32 n = 1; n <= lngElementos(); ++n) {
        // The whole row is composed and written in one step, so an error in one cell leaves no
        // partial line behind.
        paso([&] {
            const QTreeWidgetItem* fila = Fila(n);
            QString texto = kMargen;
            if (const qint32 a = ancho(anchos, 1); a > 0)
                texto += BFG_STR::strJustificarTexto(fila->text(0), codigoJustificacion(lngAlineacionCabecera(1)), a) + u' ';
            for (qint32 j = 1; j <= lngSubElementos(fila); ++j) {
                // Cell j belongs to column j + 1, since Qt counts cells from 0 while widths and
                // headers count from 1: text(2) takes width 3 and alignment 3.
                const qint32 a = ancho(anchos, j + 1);
                if (a > 0)
                    texto += BFG_STR::strJustificarTexto(fila->text(j), codigoJustificacion(lngAlineacionCabecera(j + 1)), a) +
                             u' ';
            }
            salida->linea(kMargen + texto);
        });
    }
    linea(QString());
    linea(separador);
    paso([&] { salida->terminar(); });
}
