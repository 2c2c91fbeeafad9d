#pragma once

#include "common/clsListView.h"

#include <QTreeWidget>

// The backup report's list: the shared wrapper, save that it keeps only the
// column widths in the settings file, never the sort state.
// It prints only on the printer (see DestinoImpresora), under a shorter title
// block and with no titles of the caller's.
class clsListViewCopia : public clsListView {
public:
    clsListViewCopia() { m_lngAnchoEtiquetas = 7; }
    void GuardarConfiguracion(QString& p_strFichero);
    void CargarConfiguracion(QString& p_strFichero);
    void Imprimir(const QString& p_strTitulo, const vb::CollectionPtr& p_colAnchuras, qint32 p_lngOrientacion,
                  const QString& p_strFont, qint32 p_lngTama) {
        clsListView::Imprimir(p_strTitulo, p_colAnchuras, p_lngOrientacion, p_strFont, p_lngTama);
    }
};
