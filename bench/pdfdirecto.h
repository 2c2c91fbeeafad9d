#pragma once
// The baseline of the print benchmarks: pages drawn straight into a PDF with
// QPainter, as the printer's (A4, no margins, 1200 dots an inch).

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QString>

namespace veces {

class PdfDirecto {
public:
    explicit PdfDirecto(const QString& ruta) : m_pdf(ruta) {
        m_pdf.setResolution(1200);
        m_pdf.setPageMargins(QMarginsF());
        m_pdf.setPageSize(QPageSize(QPageSize::A4));
    }

    // The next page, in the orientation asked: the painter with its transform
    // reset (device dots) and smooth drawing.
    QPainter& pagina(bool apaisada) {
        m_pdf.setPageOrientation(apaisada ? QPageLayout::Landscape : QPageLayout::Portrait);
        if (m_pintor.isActive()) m_pdf.newPage();
        else m_pintor.begin(&m_pdf);
        m_pintor.resetTransform();
        m_pintor.setRenderHint(QPainter::Antialiasing, true);
        m_pintor.setRenderHint(QPainter::LosslessImageRendering, true);
        return m_pintor;
    }

    // Writes the file out.
    void terminar() {
        if (m_pintor.isActive()) m_pintor.end();
    }

private:
    QPdfWriter m_pdf;
    QPainter m_pintor;
};

}  // namespace veces
