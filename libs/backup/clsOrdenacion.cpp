/*
 * A heap sort over positions 1 to Count of the collection. Ordenar stores the column, type and
 * direction that booPrecede reads at each comparison, builds a heap whose top is the last row in
 * the wanted order, then repeatedly swaps that top to the end and has Criba repair the shorter
 * heap.
 */
#include "libs/backup/clsOrdenacion.h"

#include "platform/ui/dialogs.h"
#include "platform/vb/conversion.h"

namespace {

const QString kTitulo = QStringLiteral("Método de ordenación del montículo");

QString celda(const QVariant& fila, qint16 columna) {
    return vb::CStr(fila.value<vb::CollectionPtr>()->Item(qsizetype(columna)));
}

// The text is taken by value, so the change of comma to point stays out of the row: "12,50"
// compares as 12.5.
double importe(QString texto) { return vb::Val(texto.replace(u',', u'.')); }

}  // namespace

void clsOrdenacion::Ordenar(vb::Collection& filas, const QString& tipo, qint16 columna, bool descendente) {
    m_importe = tipo.left(2) == u"IM";
    m_columna = columna;
    m_descendente = descendente;
    ui::trapErrorsVoid(kTitulo + QStringLiteral(":Ordenar"), [&] {
        qint32 n = qint32(filas.Count());
        // Rows past n / 2 have no children, so with n = 5 Criba runs for k = 2 and then 1. With
        // fewer than two rows neither loop runs.
        qint32 k = n / 2 + 1;
        while (k > 1) {
            --k;
            Criba(filas, k, n);
        }
        while (n >= 2) {
            IntercambiarElementos(filas, 1, n);
            --n;
            Criba(filas, 1, n);
        }
    });
}

void clsOrdenacion::Criba(vb::Collection& filas, qint32 k, qint32 n) {
    ui::trapErrorsVoid(kTitulo + QStringLiteral(":Criba"), [&] {
        const QVariant r = filas.Item(qsizetype(k));
        qint32 j = k;
        qint32 i = 2 * k;
        while (i <= n) {
            // Takes the child that comes later in the order. The test i < n keeps it from reading
            // row n + 1, which may already be in its final place.
            if (i < n && booPrecede(filas.Item(qsizetype(i)), filas.Item(qsizetype(i + 1)))) ++i;
            if (!booPrecede(r, filas.Item(qsizetype(i)))) break;
            filas.Replace(j, filas.Item(qsizetype(i)));
            j = i;
            i *= 2;
        }
        filas.Replace(j, r);
    });
}

void clsOrdenacion::IntercambiarElementos(vb::Collection& filas, qint32 i, qint32 j) {
    ui::trapErrorsVoid(kTitulo + QStringLiteral(":IntercambiarElementos"), [&] {
        if (i == j) return;
        const QVariant a = filas.Item(qsizetype(i));
        filas.Replace(i, filas.Item(qsizetype(j)));
        filas.Replace(j, a);
    });
}

bool clsOrdenacion::booPrecede(const QVariant& a, const QVariant& b) const {
    const QString x = celda(a, m_columna);
    const QString y = celda(b, m_columna);
    if (m_importe) {
        const double nx = importe(x), ny = importe(y);
        return m_descendente ? nx > ny : nx < ny;
    }
    // Character codes, as a binary text comparison.
    const int c = QString::compare(x, y, Qt::CaseSensitive);
    return m_descendente ? c > 0 : c < 0;
}
