#pragma once

#include "common/clsListView.h"

#include <QTreeWidget>

// The backup report's list: the shared wrapper, save that it keeps only the
// column widths in the settings file, never the sort state.
class clsListViewCopia : public clsListView {
public:
    void GuardarConfiguracion(QString& p_strFichero);
    void CargarConfiguracion(QString& p_strFichero);
};
