#pragma once

#include "platform/vb/collection.h"

#include <QMetaType>
#include <QString>
#include <memory>

// One PDF library: a folder of page images, its pages in page-number order,
// each the library page row under the key of its page image.
class clsBibliotecaPDF {
public:
    QString strCodigo;
    QString strDescripcion;
    QString strFicheroPDF;  // the library's folder of page images
    vb::CollectionPtr colPaginas() const { return m_paginas; }

private:
    vb::CollectionPtr m_paginas = vb::Collection::create();
};

using BibliotecaPDFPtr = std::shared_ptr<clsBibliotecaPDF>;
Q_DECLARE_METATYPE(BibliotecaPDFPtr)
