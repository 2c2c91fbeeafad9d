// The grid's rows as a plain-text listing on a printing surface.
#include "common/BFG_IMP.h"
#include "common/BFG_STR.h"
#include "common/FCC.h"
#include "libs/objects/clsgestorObjetos.h"
#include "libs/screens/FlexGrid.h"
#include "libs/screens/clsControladorGrid.h"
#include "libs/screens/clsGestorPantallas.h"
#include "platform/print/surface.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/currency.h"

#include <QApplication>
#include <QCursor>

#include <vector>

namespace {

// Codes handed to BFG_STR::strJustificar, the first as its type and the others as the side to
// align to. They are not the grid's alignment codes, which justificacion turns into them.
constexpr qint16 kTipoTexto = 31;
constexpr qint16 kDerecha = 10;
constexpr qint16 kIzquierda = 11;
constexpr qint16 kCentro = 12;

// Only the horizontal part of the grid's code counts: 3, 4 and 5 all centre, 6 to 8 go right, and
// the rest, the general 9 included, go left.
qint16 justificacion(qint32 alineacionGrid) {
    if (alineacionGrid >= 3 && alineacionGrid <= 5) return kCentro;
    if (alineacionGrid >= 6 && alineacionGrid <= 8) return kDerecha;
    return kIzquierda;
}

// What one call works on: the columns' widths and totals, and the cells of
// every line (the header first).
struct Listado {
    // This list, anchos and totales run in parallel: index k is the same column in each, and also
    // grid column k.
    QStringList propiedades;
    // Widths in characters, not the grid's twips; the grid's width only decides whether a column
    // is printed.
    std::vector<qint32> anchos;
    std::vector<vb::Currency> totales;
    // Entry 0 is the header, so data row n is entry n.
    std::vector<QStringList> lineas;

    // One blank and the cell in its width for every column shown in the grid.
    QString linea(const QStringList& celdas, const FlexGrid& grid) const {
        QString texto;
        for (int k = 0; k < propiedades.size(); ++k) {
            // A hidden column is passed over but k still advances, so the later cells keep their
            // own widths and alignments.
            if (grid.ColWidth(k) <= 0) continue;
            // value(k) gives an empty text for a missing cell, so a short line still keeps its
            // columns in place.
            texto += QLatin1Char(' ') + BFG_STR::strJustificar(celdas.value(k), kTipoTexto,
                                                               justificacion(grid.ColAlignment(k)), anchos[k]);
        }
        return texto;
    }

    QString lineaTotales(const FlexGrid& grid) const {
        QString texto;
        for (int k = 0; k < propiedades.size(); ++k) {
            if (grid.ColWidth(k) <= 0) continue;
            // A total of zero prints as blanks, which also leaves the columns that are not summed
            // empty.
            const QString total = totales[k].raw() == 0 ? QString() : FCC::strMEM_PAN_Currency(totales[k], true, 2, false);
            texto += QLatin1Char(' ') + BFG_STR::strJustificar(total, kTipoTexto, kDerecha, anchos[k]);
        }
        return texto;
    }
};

// Names match whatever their case and surrounding blanks.
bool sumaLaColumna(const QString& propiedad, const vb::CollectionPtr& totales) {
    const QString nombre = propiedad.trimmed().toUpper();
    for (const QVariant& t : *totales)
        if (t.toString().trimmed().toUpper() == nombre) return true;
    return false;
}

}  // namespace

// Works in two passes, first gathering all the cells and then printing, because a column's width
// is known only after its longest cell has been seen. Each step has its own trap, so that a
// failure still lets the document be ended and the cursor and job name be put back. Needs
// Inicializar, which supplies m_gestorPantallas and m_item.
void clsControladorGrid::ImprimirFlexGrid(print::Surface& p_Impresora, const QString& p_strTitulo,
                                          const QString& p_strTitulo2, FlexGrid& p_Grid,
                                          const vb::CollectionPtr& p_Datos, clsgestorObjetos& p_GestorObjetos,
                                          const QString& p_strObjeto, const QString& p_strIdioma,
                                          const vb::CollectionPtr& p_colTotales, bool p_booHorizontal,
                                          qint32 p_lngTama) {
    // Read before the job is renamed, to be restored at the end.
    const QString titulo = ui::trapErrors(QStringLiteral("Cargar Grid"), QString(), [&] { return p_Impresora.jobName(); });
    auto paso = [](auto&& cuerpo) { ui::trapErrorsVoid(QStringLiteral("Cargar Grid"), cuerpo); };
    auto imprimir = [&](bool negrita, const QString& texto) { BFG_IMP::ImprimirCadena(p_Impresora, negrita, texto, p_lngTama); };

    paso([&] {
        if (!p_strTitulo.trimmed().isEmpty()) p_Impresora.setJobName(p_strTitulo);
        else if (!p_strTitulo2.trimmed().isEmpty()) p_Impresora.setJobName(p_strTitulo2);
    });
    // Override cursors stack up in Qt, so this call must be paired with the restoreOverrideCursor
    // below; the traps in between keep an error from skipping it.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    paso([&] { p_Impresora.setOrientation(p_booHorizontal ? print::Orientation::Landscape : print::Orientation::Portrait); });

    Listado l;
    paso([&] {
        auto propiedades = vb::Collection::create();
        p_GestorObjetos.ObtenerListaPropiedades(p_strObjeto, propiedades);
        for (const QVariant& p : *propiedades) l.propiedades << p.toString();
        const DefinicionObjetoPtr definicion = p_GestorObjetos.Objetos()->Item(p_strObjeto).value<DefinicionObjetoPtr>();
        QStringList cabecera;
        for (const QString& p : l.propiedades) {
            // The starting width, widened below where a cell is longer.
            l.anchos.push_back(p_GestorObjetos.lngNumero(p_strObjeto, p));
            l.totales.push_back(vb::Currency());
            cabecera << definicion->strDescripcion(p, p_strIdioma);
        }
        l.lineas.push_back(cabecera);
    });
    paso([&] {
        const InterfazPantallaPtr interfaz = m_gestorPantallas->Interfaz(m_item);
        for (const QVariant& item : *p_Datos) {
            auto conjunto = vb::Collection::create();
            conjunto->Add(vb::toCollection(item), m_item);
            auto textos = vb::Collection::create();
            interfaz->MEM_LIST(conjunto, p_GestorObjetos, p_strIdioma, textos);
            QStringList celdas;
            for (const QVariant& t : *textos) celdas << t.toString();
            for (int k = 0; k < l.propiedades.size(); ++k) {
                const QString celda = celdas.value(k);
                // A column that starts at 6 and meets a cell of 8 characters becomes 8 wide on
                // every line, the header included.
                if (celda.size() > l.anchos[k]) l.anchos[k] = qint32(celda.size());
                // The total adds the cell's text turned back into an amount, so it sums what the
                // listing shows rather than the stored values.
                if (sumaLaColumna(l.propiedades[k], p_colTotales))
                    l.totales[k] = l.totales[k] + FCC::curPAN_MEM_Currency(celda, 2);
            }
            l.lineas.push_back(celdas);
        }
    });

    QString regla;
    paso([&] {
        const QString cabecera = l.linea(l.lineas.at(0), p_Grid);
        // Five of the ten extra characters cover the margin that holds the row number; the other
        // five run past the last column. A header of 60 gives a rule of 70.
        regla = QString(cabecera.size() + 10, QLatin1Char('-'));
        imprimir(true, regla);
        if (!p_strTitulo.isEmpty()) {
            imprimir(true, QString());
            imprimir(true, BFG_STR::strJustificar(p_strTitulo.trimmed().toUpper(), kTipoTexto, kCentro, qint32(regla.size())));
            // The second title is printed only beneath a first one.
            if (!p_strTitulo2.isEmpty()) {
                imprimir(true, QString());
                imprimir(true, BFG_STR::strJustificar(p_strTitulo2.trimmed().toUpper(), kTipoTexto, kCentro,
                                                      qint32(regla.size())));
            }
            imprimir(true, QString());
        }
        imprimir(true, QStringLiteral("     ") + cabecera);
        imprimir(true, regla);
        imprimir(true, QString());
    });
    // Starts at 1 to pass over the header. The number takes four places and a dot, as wide as the
    // header's five blanks: row 7 prints as three blanks and "7.". From row 10000 on the number is
    // longer and pushes its line to the right.
    for (size_t i = 1; i < l.lineas.size(); ++i)
        paso([&] { imprimir(false, QString::number(i).rightJustified(4) + QLatin1Char('.') + l.linea(l.lineas[i], p_Grid)); });
    // No totals block without rows, or when no column was asked to be summed.
    if (!p_Datos->isEmpty() && !p_colTotales->isEmpty())
        paso([&] {
            const QString totales = l.lineaTotales(p_Grid);
            imprimir(true, QString());
            imprimir(true, regla);
            imprimir(true, QStringLiteral("     ") + totales);
            imprimir(true, regla);
        });

    paso([&] { p_Impresora.endDoc(); });
    QApplication::restoreOverrideCursor();
    // Only after endDoc, so that the job keeps its title while it prints.
    paso([&] { p_Impresora.setJobName(titulo); });
}
