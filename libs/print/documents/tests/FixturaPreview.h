#pragma once

// A declaration's print file of three pages written by a file-mode copy of a
// processor whose message table holds the engine's shipped texts, for the
// preview tests.
#include "apoyo.h"
#include "libs/print/core/B_FUN_IMAGEN.h"
#include "libs/print/core/FicheroTexto.h"
#include "libs/print/core/tests/FixturaImpresion.h"

#include <QProcess>

namespace fixturapreview {

struct Pagina {
    const char* imagen;  // page image in the definition's picture folder; "" for a missing one
    const char* hoja;
    const char* descripcion;
    QStringList valores;  // text fields, one under the other
    const char* especial = "";
};

// Three pages: the first carries the reference, in lower case with blanks, and a
// value that only contains it.
inline QList<Pagina> tresPaginas() {
    return {{"P9.SVG", "1", "Ejemplar para la Administración", {"ref1 ", "XREF1X", "Pagina uno"}},
            {"P10.SVG", "2", "Hoja apaisada", {"Pagina dos"}},
            {"A1.SVG", "3", "Anexo", {"Pagina tres"}}};
}

struct Documento {
    fixtura::Definicion def;
    std::unique_ptr<ClsProcesadorImpresion> pi;
    std::unique_ptr<ClsProcesadorImpresion> copia;
    QString fichero;

    explicit Documento(const QString& idioma = "C", const QList<Pagina>& paginas = tresPaginas()) {
        QFile sql(QStringLiteral(GQ_SOURCE_DIR "/data/DU130R14/documentos.sql"));
        EXPECT_TRUE(sql.open(QIODevice::ReadOnly));
        def.db->ExecuteScript(QString::fromUtf8(sql.readAll()));
        pi = def.maestro("130", idioma);
        copia = pi->objProcesadorImpresion_ModoFichero("A", "REF1", true, "", nullptr);
        copia->FinalizarDocumento();
        fichero = copia->strFicheroDOC();
        escribir(paginas);
    }

    void escribir(const QList<Pagina>& paginas) {
        FicheroTexto f;
        auto doc = B_FUN_IMAGEN::colNuevoRegistroDOC();
        B_FUN_IMAGEN::strPropiedadObjeto(doc, "CODIGO_APLICACION", "RED13014");
        B_FUN_IMAGEN::strPropiedadObjeto(doc, "VERSION_APLICACION", "1.0");
        ASSERT_TRUE(B_FUN_IMAGEN::booIniciarFicheroDOC(f, fichero, doc));
        for (const Pagina& p : paginas) {
            auto pagina = B_FUN_IMAGEN::colNuevaPagina();
            const QString imagen = QString::fromLatin1(p.imagen);
            B_FUN_IMAGEN::strPropiedadPagina(pagina, "COD_PAGINA", imagen.section('.', 0, 0));
            B_FUN_IMAGEN::strPropiedadPagina(pagina, "PREIMPRESO_WMF",
                                             def.carpetaWMF() + "/" + (imagen.isEmpty() ? "FALTA.SVG" : imagen));
            B_FUN_IMAGEN::strPropiedadPagina(pagina, "NUM_HOJA", QString::fromLatin1(p.hoja));
            B_FUN_IMAGEN::strPropiedadPagina(pagina, "DESCRIPCION", QString::fromUtf8(p.descripcion));
            B_FUN_IMAGEN::strPropiedadPagina(pagina, "ESPECIAL", QString::fromLatin1(p.especial));
            for (int i = 0; i < p.valores.size(); ++i)
                B_FUN_IMAGEN::AgregarCampo(pagina, 1500, 2000 + i * 600, p.valores[i], "TXT", "", "", 0, "", "", "",
                                           "", "", false, 0, "");
            ASSERT_TRUE(B_FUN_IMAGEN::booAgregarPagina(f, pagina, nullptr, nullptr));
        }
        f.cerrar();
    }
};

// The text of a PDF file, as pdftotext reads it.
inline QString textoPDF(const QString& ruta) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {ruta, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace fixturapreview
