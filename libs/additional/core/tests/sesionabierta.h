/*
 * Opens a session as the component does, but on private copies of its databases. SetUp first
 * writes the writs into the user database, then hands the paths to the test's writ class and
 * starts the session; TearDown ends it. The two PDF helpers run external programs and return what
 * these print.
 */
#pragma once

// An open session of the component on a private program folder whose user
// database holds writs of the three kinds for two taxpayers.
#include "libs/additional/core/PRINCIPAL.h"
#include "libs/additional/core/tests/componente.h"
#include "platform/dao/database.h"
#include "platform/dao/dbengine.h"
#include "platform/testmain/textfit.h"
#include "platform/ui/scriptedhandler.h"

#include <QProcess>
#include <QWidget>
#include <gtest/gtest.h>

namespace componente {

// The first taxpayer has requirements 1 and 5 and appeal 3; the second has requirement 2,
// rectification 1 and appeal 4. Sequence 1 occurs in two tables, so a writ is identified by its
// kind and its number together.
inline const char* kEscritos = R"(
INSERT INTO DA_PERSONAS (NIF, NOMBRE) VALUES ('12345678Z', 'GARCIA LOPEZ ANA'), ('87654321X', 'ABAD RUIZ JUAN');
INSERT INTO DA_REQUERIMIENTO (SECUENCIA, MODELO, EJERCICIO, PERIODO, PER_DES, CONC_IMP, NIF) VALUES
  (1, '130', 2014, '2', 'Primer trimestre', 'IRPF - Pagos fraccionados (modelo 130)', '12345678Z'),
  (2, '130', 2014, '3', 'Segundo trimestre', 'IRPF - Pagos fraccionados (modelo 130)', '87654321X'),
  (5, '130', 2013, '4', 'Tercer trimestre', 'IRPF - Pagos fraccionados (modelo 130)', '12345678Z');
INSERT INTO DA_RECTIFICACION (SECUENCIA, MODELO, EJERCICIO, PERIODO, CONC_IMP, NIF) VALUES
  (1, '130', 2014, '2', 'IRPF - Pagos fraccionados (modelo 130)', '87654321X');
INSERT INTO DA_RECURSO (SECUENCIA, MODELO, EJERCICIO, PERIODO, CONC_IMP, NIF) VALUES
  (3, '200', 2013, '1', 'Impuesto sobre Sociedades (modelo 200)', '12345678Z'),
  (4, '130', 2014, '5', 'IRPF - Pagos fraccionados (modelo 130)', '87654321X');
)";

class SesionAbierta : public ::testing::Test {
protected:
    void SetUp() override {
        {
            auto db = dao::DBEngine().OpenDatabase(carpeta.usuario());
            db->ExecuteScript(QString::fromUtf8(kEscritos));
        }
        globales.strCarpetaComponente = carpeta.programa();
        escrito.escritura = carpeta.usuario();
        escrito.programa = carpeta.lectura();
        // If this fails the test body is skipped, but TearDown still runs and ends a session that
        // did not open.
        ASSERT_TRUE(PRINCIPAL::booInicializarSesion(globales, false, "REQ", "C", escrito));
    }
    void TearDown() override { PRINCIPAL::FinalizarSesion(globales); }

    // Declared first and so destroyed last: the folder outlives the session data and the writ that
    // use its files.
    Carpeta carpeta;
    VARGLOBAL globales;
    EscritoPrueba escrito;
};

// The pages of a PDF as pdftotext lays them out.
inline QString textoPdf(const QString& ruta) {
    // If the program is missing or fails the result is an empty text. A test that only expects
    // something to be absent would then pass, so it should also expect something that is present.
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), ruta, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline QString infoPdf(const QString& ruta) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {ruta});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace componente
