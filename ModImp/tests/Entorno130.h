#pragma once

// The managers of a print-module run on the shipped definitions database (or
// on a private copy of it that a test changes), a log in a private folder read
// back through the shipped log format, and the worked declaration of form 130.
#include "ModImp/clsDeclaracion130.h"
#include "libs/files/clsProcesadorFicheros.h"
#include "libs/objects/clsgestorObjetos.h"
#include "libs/printsupport/ClsGestorErrores.h"
#include "libs/printsupport/clsGestorMensajes.h"
#include "libs/printsupport/clsGestorParametros.h"
#include "platform/dao/database.h"
#include "platform/dao/dbengine.h"
#include "platform/testmain/testsupport.h"
#include "platform/vb/conversion.h"
#include "platform/win/codepage.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace entorno {

inline const QString kDefiniciones = QStringLiteral(GQ_PROGRAM_DIR "/DU130R14.MDB");

// One entry of the log as the main program reads it.
struct Entrada {
    QString codigo, tipo, descripcion, referencia;
    int declaracion = 0;
};

class Entorno {
public:
    // `cambios`: SQL run on a private copy of the definitions before loading.
    explicit Entorno(const QString& cambios = QString()) {
        QString ruta = kDefiniciones;
        if (!cambios.isEmpty()) {
            ruta = carpeta.filePath(QStringLiteral("DU130R14.MDB"));
            QFile::copy(kDefiniciones, ruta);
            QFile(ruta).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
            dao::DBEngine().OpenDatabase(ruta)->ExecuteScript(cambios);
        }
        db = dao::DBEngine().OpenDatabase(ruta, false, true);
        cargado = objetos.booCargarGestorObjetos(db, QStringLiteral("MI_OBJETOS")) &&
                  mensajes.booCargarMensajes(db, QStringLiteral("MI_MENSAJES")) &&
                  log.booInicializar(db, QStringLiteral("MI_FORMATO_LOG")) &&
                  lector.booFormatos_Cargar(db, QStringLiteral("MI_FORMATO_LOG")) &&
                  entrada.booFormatos_Cargar(db, QStringLiteral("MI_FORMATO_ENTRADA")) &&
                  pdf.booFormatos_Cargar(db, QStringLiteral("MI_FORMATO_PDF"));
        log.strFicheroErrores = carpeta.filePath(QStringLiteral("ERRORES.LOG"));
        log.booAbrirFicErrores();
        // The run's parameters from a parameters file of a print run; tests change them by name.
        const QString fichero = carpeta.filePath(QStringLiteral("PARAMETROS.INI"));
        testsupport::writeFile(fichero, "[Parametros]\r\nIDIOMA=C\r\nVOV=S\r\nAbrirPDF=N\r\nTIPO_ORIGEN=C\r\n"
                                        "IMPRESORA=\r\n");
        bool aceptado = true;
        cargado = cargado && parametros.booCargarConfiguracion(db, QStringLiteral("MI_PARAMETROS")) &&
                  parametros.booCargar_FicParametros(fichero, aceptado);
    }

    // A declaration class with the run's managers set.
    clsDeclaracion130 declaracion(qint32 numero = 1) {
        clsDeclaracion130 d;
        d.objGestorErrores = &log;
        d.objGestorObjetos = &objetos;
        d.objGestorMensajes = &mensajes;
        d.objGestorParametros = &parametros;
        d.lngNumeroDeclaracionProceso(numero);
        return d;
    }

    // The log so far, closing it first; reabrir() starts a new one.
    std::vector<Entrada> entradas() {
        log.booCerrarFicErrores();
        const QByteArray bytes = testsupport::readFile(log.strFicheroErrores);
        std::vector<Entrada> out;
        for (const QString& linea : win::fromAnsi(bytes).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
            auto campo = [&](const char* n) {
                return lector.strFTO_ExtraerCampo(linea, QString::fromLatin1(n), QString(), 0).trimmed();
            };
            Entrada e{campo("CODIGO_ERROR"), campo("TIPO_ERROR"), campo("DESCRIPCION_ERROR"), campo("REFERENCIA"),
                      campo("NUM_DECLARACION").toInt()};
            // A continuation record belongs to the entry before it.
            if (e.tipo == u"-----" && !out.empty()) out.back().descripcion += QLatin1Char(' ') + e.descripcion;
            else out.push_back(e);
        }
        return out;
    }
    void reabrir() { log.booAbrirFicErrores(); }
    // "CODE TYPE" of every entry, in order.
    QStringList codigos() {
        QStringList out;
        for (const Entrada& e : entradas()) out << e.codigo + QLatin1Char(' ') + e.tipo;
        return out;
    }

    QTemporaryDir carpeta;
    std::shared_ptr<dao::Database> db;
    clsgestorObjetos objetos;
    KZM14_GMI::clsGestorMensajes mensajes;
    ClsGestorErrores log;
    clsGestorParametros parametros;
    clsProcesadorFicheros lector;
    clsProcesadorFicheros entrada;
    clsProcesadorFicheros pdf;
    bool cargado = false;

    // A data-file record built by the shipped format from its values in field order.
    QString registro(const char* tipo, const QStringList& valores) const {
        vb::Collection c;
        for (const QString& v : valores) c.Add(v);
        const QString r = entrada.strCOL_FTO(QString::fromLatin1(tipo), c);
        EXPECT_FALSE(r.isEmpty()) << tipo;
        return r;
    }
    QString importe(int partida, const char* centimos, bool negativo = false) const {
        return registro("P00IM", {QStringLiteral("P00IM"), QString::number(partida),
                                  negativo ? QStringLiteral("-") : QStringLiteral("+"), QString::fromLatin1(centimos)});
    }
    QString porcentaje(int partida, const char* entero, const char* decimales) const {
        return registro("P00P2", {QStringLiteral("P00P2"), QString::number(partida), QString::fromLatin1(entero),
                                  QStringLiteral("."), QString::fromLatin1(decimales)});
    }
    // The worked declaration as the main program writes it for a print run.
    QStringList lineasEjemplo(const QString& referencia = QString()) const {
        return {
            registro("R01", {"R01", "130", "2015", "1T", "12345678Z", "GARCIA LOPEZ, JUAN"}),
            registro("R02", {"R02", "944 12 34 56"}),
            registro("RA3", {"RA3", "91", "2100", "0418", "4502", "0005", "1332"}),
            registro("R04", {"R04", referencia, "C", "BILBAO", "5", "MAYO", "2015"}),
            registro("R05", {"R05", "N", "N", "N", ""}),
            registro("P00FE", {"P00FE", "13", "2013"}),
            importe(1, "1000350"), porcentaje(21, "5", "00"), importe(2, "50018"), importe(3, "12000"),
            importe(4, "38018"), importe(5, "1800000"), porcentaje(23, "2", "00"), importe(6, "36000"),
            importe(7, "41000"), importe(8, "5000", true), importe(9, "333333"), porcentaje(22, "20", "00"),
            importe(10, "66667"), importe(12, "66667"), porcentaje(24, "0", "50"), importe(19, "400200"),
            porcentaje(25, "0", "25"), importe(20, "1001"), importe(28, "100686"),
        };
    }
};

inline vb::Currency cur(const char* texto) { return testsupport::currency(texto); }

// Writes a value with the property's memory type; the test fails when refused.
inline void poner(clsgestorObjetos& g, const vb::CollectionPtr& d, const char* objeto, const char* propiedad,
                  const QVariant& valor) {
    EXPECT_TRUE(ValoresDeclaracion::booAsignar(g, d, QString::fromLatin1(objeto), QString::fromLatin1(propiedad), valor))
        << objeto << "." << propiedad;
}
inline void importe(clsgestorObjetos& g, const vb::CollectionPtr& d, const char* propiedad, const char* texto) {
    poner(g, d, "DEC130", propiedad, vb::toVariant(cur(texto)));
}

// The worked declaration of fiscal year 2015: group 1 base 10,003.50 at 5 %
// (box 2 500.18), group 5 18,000.00 at 2 % with 410.00 withheld, group 2
// 3,333.33 at 20 %, group 8 4,002.00 at 0.25 %: box 28 = 1,006.86.
inline vb::CollectionPtr declaracionEjemplo(clsgestorObjetos& g) {
    auto d = vb::Collection::create();
    clsDeclaracion130 nueva;
    EXPECT_TRUE(nueva.booNuevo(g, d));
    poner(g, d, "DECLARANTE", "NIF", QStringLiteral("12345678Z"));
    poner(g, d, "DECLARANTE", "NOMBRE", QStringLiteral("GARCIA LOPEZ, JUAN"));
    poner(g, d, "DEC130", "MODELO", QStringLiteral("130"));
    poner(g, d, "DEC130", "EJERCICIO", qint32(2015));
    poner(g, d, "DEC130", "PERIODO", QStringLiteral("1T"));
    poner(g, d, "DEC130", "IDIOMA", QStringLiteral("C"));
    poner(g, d, "DEC130", "GP1_ANIO", qint32(2013));
    poner(g, d, "DEC130", "DIA", QStringLiteral("5"));
    poner(g, d, "DEC130", "MES", QStringLiteral("MAYO"));
    poner(g, d, "DEC130", "ANYO", QStringLiteral("2015"));
    poner(g, d, "DEC130", "LOCALIDAD", QStringLiteral("BILBAO"));
    poner(g, d, "OTROS", "IMP_REFERENCIA", QStringLiteral("REF0000001"));
    const char* cajas[][2] = {
        {"GP1_RENDIMIENTO", "10003.50"}, {"GP1_PORCENTAJE", "5"},     {"GP1_IMPORTE_PF", "500.18"},
        {"GP1_RETENCION", "120"},        {"GP1_CUOTA", "380.18"},     {"GP5_RENDIMIENTO", "18000"},
        {"GP5_PORCENTAJE", "2"},         {"GP5_IMPORTE_PF", "360"},   {"GP5_RETENCION", "410"},
        {"GP5_CUOTA", "-50"},            {"GP2_RENDIMIENTO", "3333.33"}, {"GP2_PORCENTAJE", "20"},
        {"GP2_IMPORTE_PF", "666.67"},    {"GP2_CUOTA", "666.67"},     {"GP7_PORCENTAJE", "0.5"},
        {"GP8_RENDIMIENTO", "4002"},     {"GP8_PORCENTAJE", "0.25"},  {"GP8_IMPORTE_PF", "10.01"},
        {"GP10_TOTAL", "1006.86"},
    };
    for (const auto& c : cajas) importe(g, d, c[0], c[1]);
    return d;
}

// The declarant's IBAN ES91 2100 0418 4502 0005 1332 in its six parts.
inline void ponerIBAN(clsgestorObjetos& g, const vb::CollectionPtr& d, const QStringList& partes = {
    QStringLiteral("91"), QStringLiteral("2100"), QStringLiteral("0418"), QStringLiteral("4502"),
    QStringLiteral("0005"), QStringLiteral("1332")}) {
    for (int i = 0; i < 6; ++i)
        poner(g, d, "DECLARANTE", QStringLiteral("CODIBAN%1").arg(i + 1).toLatin1().constData(), partes.value(i));
}

}  // namespace entorno
