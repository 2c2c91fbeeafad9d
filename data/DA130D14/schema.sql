-- The user database: the shipped empty database and the template of its
-- layout are built from this one text, so they are the same.
-- Exactly these thirteen tables: the converter refuses a database with any
-- other. Every list source beyond them is a view. No AUTOINCREMENT: it would
-- add an engine table that the converter would count.

-- The layout version: the largest NUMERO. Raise it whenever a table changes.
CREATE TABLE T_VERSION (
  NUMERO  INTEGER NOT NULL PRIMARY KEY
);

-- Where a declaration was presented: "I" internet, "P" printed.
CREATE TABLE T_DESTINOS (
  CODIGO   TEXT NOT NULL PRIMARY KEY,
  TXT_CAS  TEXT,
  TXT_EUS  TEXT
);

-- The persons of the declarants: the person's own data, keyed by NIF.
CREATE TABLE PERSONAS (
  NIF     TEXT NOT NULL PRIMARY KEY,
  NOMBRE  TEXT
);

-- The declarants. A person row is the parent of its declarant row: deleting
-- the person takes the declarant with it, and a declarant's NIF cannot move
-- to a NIF that has no person (the NIF change copies the person first).
CREATE TABLE DECLARANTES (
  NIF       TEXT NOT NULL PRIMARY KEY
            REFERENCES PERSONAS (NIF) ON DELETE CASCADE,
  ENTIDAD   TEXT,
  SUCURSAL  TEXT,
  DC        TEXT,
  CUENTA    TEXT,
  CODIBAN   TEXT
);

-- The form-130 declarations. The counter is unique over the whole table, so
-- two workstations that take the same next counter collide even for two
-- declarants. No enforced key to DECLARANTES: deleting a declarant leaves its
-- declarations alone.
CREATE TABLE [DECLARACION 130] (
  NIF              TEXT NOT NULL,
  EJERCICIO        INTEGER NOT NULL,
  PERIODO          TEXT NOT NULL,
  CONTADOR         INTEGER NOT NULL UNIQUE,
  IDIOMA           TEXT,
  COMPLEMENTARIA   TEXT,
  GP1_RENDIMIENTO  CURRENCY,
  GP1_PORCENTAJE   CURRENCY,
  GP1_IMPORTE_PF   CURRENCY,
  GP1_RETENCION    CURRENCY,
  GP1_CUOTA        CURRENCY,
  GP1_ANIO         INTEGER,
  GP2_RENDIMIENTO  CURRENCY,
  GP2_PORCENTAJE   CURRENCY,
  GP2_IMPORTE_PF   CURRENCY,
  GP2_RETENCION    CURRENCY,
  GP2_CUOTA        CURRENCY,
  GP5_RENDIMIENTO  CURRENCY,
  GP5_PORCENTAJE   CURRENCY,
  GP5_IMPORTE_PF   CURRENCY,
  GP5_RETENCION    CURRENCY,
  GP5_CUOTA        CURRENCY,
  GP7_RENDIMIENTO  CURRENCY,
  GP7_PORCENTAJE   CURRENCY,
  GP7_IMPORTE_PF   CURRENCY,
  GP7_RETENCION    CURRENCY,
  GP7_CUOTA        CURRENCY,
  GP8_RENDIMIENTO  CURRENCY,
  GP8_PORCENTAJE   CURRENCY,
  GP8_IMPORTE_PF   CURRENCY,
  GP10_TOTAL       CURRENCY,
  -- The declaration's own bank data, written only with the bank data.
  ENTIDAD          TEXT,
  SUCURSAL         TEXT,
  DC               TEXT,
  CUENTA           TEXT,
  CODIBAN          TEXT,
  -- The presentation stamp: date DD/MM/YYYY, time HH:MM:SS, destination,
  -- direct debit "S"/"N".
  FECHA            TEXT,
  HORA             TEXT,
  DESTINO          TEXT,
  DOMICILIACION    TEXT,
  PRIMARY KEY (NIF, EJERCICIO, PERIODO, CONTADOR)
);

-- The persons of the writs (taxpayers, appellants, representatives), shared
-- by every writ that names the same NIF; independent of PERSONAS.
CREATE TABLE DA_PERSONAS (
  NIF     TEXT NOT NULL PRIMARY KEY,
  NOMBRE  TEXT,
  VIA     TEXT,
  NUM     TEXT,
  PISO    TEXT,
  ESC     TEXT,
  PTA     TEXT,
  CPO     TEXT,
  MUN     TEXT,
  PRO     TEXT,
  TEL     TEXT,
  EMAIL   TEXT
);

-- The writs, each kind numbered on its own by SECUENCIA.
CREATE TABLE DA_RECTIFICACION (
  SECUENCIA      INTEGER NOT NULL PRIMARY KEY,
  MODELO         TEXT,
  EJERCICIO      INTEGER,
  PERIODO        TEXT,
  PER_DES        TEXT,
  CONC_IMP       TEXT,
  ORGANO         TEXT,
  NIF            TEXT,
  NIF_REP        TEXT,
  ALEGACION      TEXT,
  DOCUMENTACION  TEXT
);

CREATE TABLE DA_RECURSO (
  SECUENCIA      INTEGER NOT NULL PRIMARY KEY,
  MODELO         TEXT,
  EJERCICIO      INTEGER,
  PERIODO        TEXT,
  PER_DES        TEXT,
  CONC_IMP       TEXT,
  ORGANO         TEXT,
  NUM_LIQUIDACION TEXT,
  IMPORTE        CURRENCY,
  NIF            TEXT,
  NIF_REP        TEXT,
  LIQ_ING_DEV    TEXT,
  PROV_APRE      TEXT,
  EMBARGOS       TEXT,
  VALORACION     TEXT,
  COMPENSA       TEXT,
  SANCION        TEXT,
  OTROS          TEXT,
  DEPOSITO       TEXT,
  AVAL           TEXT,
  FIANZA         TEXT,
  SEGURO         TEXT,
  CODENT         TEXT,
  CODSUC         TEXT,
  DIGCON         TEXT,
  NUMCTA         TEXT,
  CODIBAN_1      TEXT,
  ALEGACION      TEXT,
  DOCUMENTACION  TEXT
);

CREATE TABLE DA_REQUERIMIENTO (
  SECUENCIA          INTEGER NOT NULL PRIMARY KEY,
  MODELO             TEXT,
  EJERCICIO          INTEGER,
  PERIODO            TEXT,
  PER_DES            TEXT,
  CONC_IMP           TEXT,
  ORGANO             TEXT,
  NUM_REQUERIMIENTO  TEXT,
  NIF                TEXT,
  NIF_REP            TEXT,
  ALEGACION          TEXT,
  DOCUMENTACION      TEXT
);

-- The writs' periods, by their number (ORDEN); VALOR tells the period type:
-- "0" the year, a number above 0 a quarter, a text without a leading digit a
-- month.
CREATE TABLE DA_LISTA_PERIODOS (
  ORDEN   INTEGER NOT NULL PRIMARY KEY,
  TXTCAS  TEXT,
  TXTEUS  TEXT,
  VALOR   TEXT
);

-- Import marks: identifiers of at most 50 characters, no key.
CREATE TABLE MARCAS_IMPORTACION (
  IDENTIFICADOR  TEXT(50) CHECK (length(IDENTIFICADOR) <= 50)
);

-- The fiscal years of this generation.
CREATE TABLE EJERCICIO (
  EJERCICIO  INTEGER NOT NULL PRIMARY KEY
);

-- The periods of form 130 with their texts: a copy of the definitions
-- database's list, since a view here cannot count on that database.
CREATE TABLE [LISTA PERIODOS] (
  CODIGO   TEXT NOT NULL PRIMARY KEY,
  TXT_CAS  TEXT,
  TXT_EUS  TEXT
);

-- A declarant's declarations follow a change of its NIF in the same
-- statement; otherwise they would stay under the old NIF, where no list shows
-- them any more.
CREATE TRIGGER DECLARANTES_CAMBIO_NIF AFTER UPDATE OF NIF ON DECLARANTES
WHEN NEW.NIF <> OLD.NIF
BEGIN
  UPDATE [DECLARACION 130] SET NIF = NEW.NIF WHERE NIF = OLD.NIF;
END;

-- The declarant list: one row per declarant, columns named as the list's
-- definitions name them.
CREATE VIEW LST01_DECLARANTES AS
SELECT D.NIF AS C010_NIF, P.NOMBRE AS C020_NOMBRE
FROM DECLARANTES AS D LEFT JOIN PERSONAS AS P ON P.NIF = D.NIF;

-- The grid of a declarant's declarations, with the period text in both
-- languages.
CREATE VIEW LST02_DECLARACIONES AS
SELECT C.CONTADOR, C.NIF, C.PERIODO, C.EJERCICIO,
       L.TXT_CAS AS DES_PERIODO_CAS, L.TXT_EUS AS DES_PERIODO_EUS,
       C.GP10_TOTAL, C.FECHA
FROM [DECLARACION 130] AS C LEFT JOIN [LISTA PERIODOS] AS L ON L.CODIGO = C.PERIODO;

-- The declarations offered for printing and filing: PERIODO and PER_COD both
-- hold the period code; ENT_DECLARANTE is the declarant's bank entity, the
-- other bank columns the declaration's own.
CREATE VIEW LST03 AS
SELECT C.NIF, P.NOMBRE, C.EJERCICIO, C.PERIODO AS PER_COD, C.PERIODO,
       L.TXT_CAS AS DES_PERIODO_CAS, L.TXT_EUS AS DES_PERIODO_EUS,
       C.CONTADOR, C.GP10_TOTAL, D.ENTIDAD AS ENT_DECLARANTE,
       C.ENTIDAD, C.SUCURSAL, C.DC, C.CUENTA, C.CODIBAN,
       C.COMPLEMENTARIA, C.FECHA, C.HORA, C.DESTINO,
       T.TXT_CAS AS DES_DESTINO_CAS, T.TXT_EUS AS DES_DESTINO_EUS, C.DOMICILIACION
FROM [DECLARACION 130] AS C
  LEFT JOIN DECLARANTES AS D ON D.NIF = C.NIF
  LEFT JOIN PERSONAS AS P ON P.NIF = C.NIF
  LEFT JOIN [LISTA PERIODOS] AS L ON L.CODIGO = C.PERIODO
  LEFT JOIN T_DESTINOS AS T ON T.CODIGO = C.DESTINO;

-- The declarants of a database, as the backup content report lists them.
-- Its presence marks a database of this fiscal year.
CREATE VIEW RESUMEN_DECLARANTES AS
SELECT D.NIF, P.NOMBRE,
       (SELECT COUNT(*) FROM [DECLARACION 130] AS C WHERE C.NIF = D.NIF) AS DECLARACIONES
FROM DECLARANTES AS D LEFT JOIN PERSONAS AS P ON P.NIF = D.NIF;
