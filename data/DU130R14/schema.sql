-- Definitions database of the main program: the tables' layout.
-- Text columns compare without regard to case (the build applies that rule to
-- every text column); codes and names are stored upper-cased.

-- The object master of the error manager: one row per business object.
CREATE TABLE MAESTRO_OBJETOS (
  OBJETO   TEXT NOT NULL PRIMARY KEY,
  DES_CAS  TEXT,
  DES_EUS  TEXT,
  ORDEN    INTEGER NOT NULL
);

-- The periods of the form (lookup list "PERIODOS").
CREATE TABLE LISTA_PERIODOS (
  CODIGO  TEXT NOT NULL PRIMARY KEY,
  TXTCAS  TEXT,
  TXTEUS  TEXT
);

-- The months (lookup list "MESES"), in month order.
CREATE TABLE LISTA_MESES (
  CODIGO   TEXT NOT NULL PRIMARY KEY,
  TXT_CAS  TEXT,
  TXT_EUS  TEXT
);

-- The business objects: one row per property (object manager, error manager).
-- The numeric columns are integers: the loaders sort and compare them as
-- numbers, and an empty one fails the object's load.
CREATE TABLE OBJETOS (
  OBJETO                TEXT NOT NULL,
  ORDEN                 INTEGER NOT NULL,
  CAMPO                 TEXT NOT NULL,
  DES_CAS               TEXT,
  DES_EUS               TEXT,
  TIPO                  TEXT NOT NULL,
  OBLIGATORIO           TEXT,
  VAL_DEF               TEXT,
  NUM                   INTEGER NOT NULL DEFAULT 0,
  TAG                   TEXT,
  CONTADOR              INTEGER NOT NULL DEFAULT 0,
  PARTIDA               INTEGER NOT NULL DEFAULT 0,
  SUBPARTIDA            TEXT,
  TIPO_DATO             TEXT,
  DECIMALES             INTEGER NOT NULL DEFAULT 0,
  TIPO_EXT              TEXT,
  LON_EXT               INTEGER NOT NULL DEFAULT 0,
  TIPO_SAL              TEXT,
  LON_SAL               INTEGER NOT NULL DEFAULT 0,
  ADMITE_NEG            TEXT,
  CONTADOR_ALTERNATIVO  INTEGER NOT NULL DEFAULT 0,
  MODALIDAD             TEXT,
  VAR_XML               TEXT,
  PRIMARY KEY (OBJETO, CAMPO),
  UNIQUE (OBJETO, ORDEN)
);
-- A box number belongs to one property of the whole table.
CREATE UNIQUE INDEX OBJETOS_PARTIDA ON OBJETOS (PARTIDA) WHERE PARTIDA <> 0;

-- The error definitions (error manager; also the lookup list "ERRORES").
CREATE TABLE LISTA_ERRORES (
  CODIGO   INTEGER NOT NULL PRIMARY KEY,
  TXT_CAS  TEXT,
  TXT_EUS  TEXT,
  TIPO     TEXT NOT NULL,
  ORDEN    INTEGER NOT NULL
);

-- The messages of the program, by group and number.
CREATE TABLE MENSAJES (
  OBJETO   TEXT NOT NULL,
  CODIGO   INTEGER NOT NULL,
  TXT_CAS  TEXT NOT NULL DEFAULT '',
  TXT_EUS  TEXT NOT NULL DEFAULT '',
  PRIMARY KEY (OBJETO, CODIGO)
);

-- The SQL connections between objects and the tables of the user database.
CREATE TABLE INTERFACES_BAS (
  CONEXION   TEXT NOT NULL,
  TABLA      TEXT NOT NULL,
  CAMPO      TEXT NOT NULL,
  CLAVE      TEXT,
  OBJETO     TEXT NOT NULL,
  PROPIEDAD  TEXT NOT NULL,
  TIPO_BAS   TEXT NOT NULL,
  PRIMARY KEY (CONEXION, TABLA, CAMPO)
);

-- The formats of the screen fields.
CREATE TABLE INTERFACES_PAN_FORMATOS (
  FORMATO             TEXT NOT NULL PRIMARY KEY,
  FORMATO_GENERICO    TEXT NOT NULL,
  SEPARADORES_MILES   TEXT,
  SIGNO               TEXT,
  LONGITUD            INTEGER NOT NULL DEFAULT 0,
  DECIMALES           INTEGER NOT NULL DEFAULT 0,
  CEROS_IZQUIERDA     TEXT,
  CEROS_DERECHA       TEXT,
  MAYUSCULAS          TEXT,
  MOSTRAR_CERO        TEXT,
  PUNTO_COMA          TEXT,
  CUALQUIER_CARACTER  TEXT,
  ALFABETICOS         TEXT,
  DIGITOS             TEXT,
  ESPACIOS            TEXT,
  OTROS_CARACTERES    TEXT,
  PROHIBIDOS          TEXT
);

-- The bindings of window controls to object properties.
CREATE TABLE INTERFACES_PAN (
  PANTALLA     TEXT NOT NULL,
  OBJETO       TEXT NOT NULL,
  PROPIEDAD    TEXT NOT NULL,
  CONTROL      TEXT NOT NULL,
  INDICE       INTEGER NOT NULL DEFAULT -1,
  TIPOCONTROL  TEXT NOT NULL,
  FORMATO      TEXT,
  ALINEACION   TEXT,
  UNIQUE (PANTALLA, OBJETO, PROPIEDAD)
);

-- The captions of windows and their controls, in both languages.
CREATE TABLE DEFINICIONES_PAN (
  PANTALLA     TEXT NOT NULL,
  CONTROL      TEXT NOT NULL,
  INDICE       INTEGER NOT NULL DEFAULT -1,
  DES_CAS      TEXT,
  DES_EUS      TEXT,
  TIPOCONTROL  TEXT NOT NULL,
  PRIMARY KEY (PANTALLA, CONTROL, INDICE)
);

-- The column definitions of the record lists.
CREATE TABLE DefGListas (
  dgNombre      TEXT NOT NULL,
  dgPosicion    INTEGER NOT NULL DEFAULT 0,
  dgAlineacion  TEXT,
  dgMaxLong     INTEGER NOT NULL DEFAULT 0,
  dgAncho       INTEGER NOT NULL DEFAULT 0,
  dgOrigenDato  TEXT NOT NULL,
  dgTipoDato    TEXT,
  dgTabla       TEXT NOT NULL,
  dgClave       TEXT,
  dgTextoCAS    TEXT,
  dgTextoEUS    TEXT,
  PRIMARY KEY (dgNombre, dgOrigenDato)
);

-- The filing manager: its messages, the columns of its selection screen and
-- the filter boxes over them.
CREATE TABLE PRESENTACION_MENSAJES (
  CODIGO   TEXT NOT NULL PRIMARY KEY,
  DES_CAS  TEXT NOT NULL DEFAULT '',
  DES_EUS  TEXT NOT NULL DEFAULT ''
);

CREATE TABLE PRESENTACION_CAMPOS (
  ORDEN            INTEGER NOT NULL,
  CAMPO            TEXT NOT NULL PRIMARY KEY,
  TIPO             TEXT,
  LONGITUD         INTEGER NOT NULL DEFAULT 0,
  ALINEACION       TEXT,
  DES_CAS          TEXT,
  DES_EUS          TEXT,
  VISIBLE          TEXT,
  ORDENABLE        TEXT,
  ORDEN_INICIAL    INTEGER NOT NULL DEFAULT 0,
  CAMPO_TABLA_CAS  TEXT,
  CAMPO_TABLA_EUS  TEXT,
  TIT_CAS          TEXT,
  TIT_EUS          TEXT,
  FORMATEO         TEXT
);

CREATE TABLE PRESENTACION_COMBOS (
  NOMBRE             TEXT NOT NULL PRIMARY KEY,
  DES_CAS            TEXT,
  DES_EUS            TEXT,
  CAMPO_CODIGO       TEXT NOT NULL,
  CAMPO_DESCRIPCION  TEXT NOT NULL,
  OPCION_TODOS       TEXT,
  ANCHURA            INTEGER NOT NULL DEFAULT 0,
  ORDEN              INTEGER NOT NULL DEFAULT 0
);

-- The columns of the backup content report, one per field of the user
-- database's view RESUMEN_DECLARANTES, in its order.
CREATE TABLE COPIASEGURIDAD_CAMPOS (
  ORDEN       INTEGER NOT NULL,
  CAMPO       TEXT NOT NULL PRIMARY KEY,
  TIPO        TEXT,
  LONGITUD    INTEGER NOT NULL DEFAULT 0,
  ALINEACION  TEXT,
  DES_CAS     TEXT,
  DES_EUS     TEXT,
  TIT_CAS     TEXT,
  TIT_EUS     TEXT,
  VISIBLE     TEXT
);

-- The writs' lists: models with their years and period types, concepts, and
-- the body the writs are addressed to. INDEX is a reserved word: bracket it.
CREATE TABLE DA_MOD_EJ_PER (
  MODELO        TEXT NOT NULL,
  EJERCICIO     INTEGER NOT NULL,
  TIPO_PERIODO  TEXT NOT NULL,
  PRIMARY KEY (MODELO, EJERCICIO, TIPO_PERIODO)
);

CREATE TABLE DA_CONCEPTOS (
  [INDEX]   INTEGER NOT NULL PRIMARY KEY,
  CONC_CAS  TEXT NOT NULL,
  CONC_EUS  TEXT NOT NULL,
  MODELO    TEXT NOT NULL
);

CREATE TABLE DA_ORGANO (
  [INDEX]  INTEGER NOT NULL PRIMARY KEY,
  ORG_CAS  TEXT NOT NULL,
  ORG_EUS  TEXT NOT NULL
);

-- The print document definitions of the print engine. The loaders sort and
-- join on positions, orders and counters: those columns are integers, or text
-- ordering would put "10" before "9".
CREATE TABLE MI_DEFIMP_DOCUMENTOS (
  ID_DOCUMENTO  TEXT NOT NULL PRIMARY KEY,
  DES_CAS       TEXT,
  DES_EUS       TEXT,
  MARCAS        TEXT
);

CREATE TABLE MI_DEFIMP_PAGINAS (
  ID_DOCUMENTO        TEXT NOT NULL,
  ID_PAGINA           TEXT NOT NULL,
  ORDEN               INTEGER NOT NULL,
  DES_CAS             TEXT,
  DES_EUS             TEXT,
  FIC_CAS             TEXT,
  FIC_EUS             TEXT,
  NUM_HOJA            TEXT,
  ID_PAG_FTO_COMUN    TEXT,
  ORIENTACION         TEXT,
  ANEXO               TEXT,
  ESPECIAL            TEXT,
  VITAL               TEXT,
  TAG                 TEXT,
  INICIO_DECLARACION  TEXT,
  MARCAS              TEXT,
  PRIMARY KEY (ID_DOCUMENTO, ID_PAGINA)
);

CREATE TABLE MI_DEFIMP_CAMPOS (
  ID_DOCUMENTO     TEXT NOT NULL,
  ID_PAGINA        TEXT NOT NULL,
  PX               INTEGER NOT NULL,
  PY               INTEGER NOT NULL,
  CONTADORPARTIDA  INTEGER NOT NULL,
  NUM              INTEGER NOT NULL DEFAULT 0,
  TIPO             TEXT,
  ALINEACION       TEXT,
  VITAL            TEXT,
  TABLA            TEXT,
  TAG              TEXT,
  LST_ID           TEXT,
  LST_VITAL        TEXT,
  LST_TIPO         TEXT,
  LST_FTO_COMUN    TEXT
);

-- The boxes of the form, joined with the fields on their counter.
CREATE TABLE [PARTIDAS MAESTRO] (
  CONTADOR  INTEGER NOT NULL PRIMARY KEY,
  PARTIDA   INTEGER,
  TIPO      TEXT
);

CREATE TABLE MI_DEFIMP_LISTAS (
  ID_DOCUMENTO         TEXT NOT NULL,
  ID_PAGINA            TEXT NOT NULL,
  ID_LISTA             TEXT NOT NULL,
  CONTADOR             INTEGER,
  NUM_LINEAS           INTEGER,
  SALTO                INTEGER,
  ORIENTACION          TEXT,
  ID_PAGINA_ADICIONAL  TEXT,
  ADI_PX               INTEGER,
  ADI_PY               INTEGER,
  ADI_NUM_LINEAS       INTEGER,
  SUBL_NUMERO          INTEGER,
  SUBL_SALTO           INTEGER,
  SUBL_TIPO            TEXT,
  CAMPO_LIBRE          TEXT,
  PRIMARY KEY (ID_DOCUMENTO, ID_PAGINA, ID_LISTA)
);

-- The print engine's own messages, in both languages.
CREATE TABLE MI_MENSAJES_PROIMP (
  CODIGO   TEXT NOT NULL PRIMARY KEY,
  DES_CAS  TEXT,
  DES_EUS  TEXT
);

-- The PDF libraries: each names the folder of its page images, and each page
-- image is one numbered page of a library.
CREATE TABLE MI_BIBLIOTECAS_PDF_MAESTRO (
  CODIGO                       TEXT NOT NULL PRIMARY KEY,
  DESCRIPCION                  TEXT,
  BIBLIOTECA_PDF               TEXT NOT NULL,
  DESA_CARPETA_BIBLIOTECA_PDF  TEXT
);

CREATE TABLE MI_BIBLIOTECAS_PDF_METAFILES (
  BIBLIOTECA   TEXT NOT NULL,
  NUM_PAGINA   INTEGER,
  FICHERO_WMF  TEXT NOT NULL
);

-- The boxes of the common transmission format that carry a list's totals, by
-- model ("*" for every model). Form 130 has no list totals there: no rows.
CREATE TABLE MI_TOTALES_LISTADOS (
  NUM_PARTIDA  INTEGER NOT NULL,
  MODELO       TEXT NOT NULL
);
