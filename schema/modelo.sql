-- Template mobile database: the SQLite file that the export empties and fills for one
-- agent, and that the agent's tablet works on in the field. Schema version 128.
--
-- Conventions:
-- * Every value is read back as text. Columns filled with texts are TEXT, so that card
--   numbers, postal codes, visit numbers and codes with leading zeros stay as written.
--   Columns the export fills with numeric literals are INTEGER (REAL for weight and
--   height). No column is declared DATE or DATETIME: those would have NUMERIC affinity
--   and turn digit-only texts into numbers. Dates are "yyyy/mm/dd" texts.
-- * Names are spelled as the integrator writes them; SQLite matches names without regard
--   to case, which the integrator relies on ("Domicilios" and "domicilios").
-- * The key columns the integrator relies on are INTEGER PRIMARY KEY, so the per-person and
--   per-visit look-ups of the import do not scan the whole table.
-- * The tables and columns added by the schema upgrade are declared here as the upgrade
--   declares them, so an upgraded older file and a new template hold the same schema.

-- The agent the file was made for (one row after an export) and the schema version marker.
CREATE TABLE profissionais (
    codigo INTEGER,
    nome TEXT,
    codunidade INTEGER,
    usuario TEXT,
    Area INTEGER,
    MicroArea INTEGER,
    Cns TEXT,
    Cnpj TEXT,
    Servidor TEXT,
    Porta TEXT,
    Chave TEXT,
    SusTodos TEXT,
    Sus7 TEXT,
    Sus8 TEXT,
    SusBranco TEXT,
    SusBloqInc TEXT,
    SusBloqAlt TEXT,
    VersaoBancoMovel Integer
);

-- The agent's host login, password as the host keeps it, and the municipality's postal code.
CREATE TABLE usuarios (
    usuario TEXT,
    senha TEXT,
    cep TEXT
);

-- The agent's health unit.
CREATE TABLE unidades (
    codigo INTEGER,
    nome TEXT
);

-- Every neighbourhood of the host.
CREATE TABLE bairros (
    codigo INTEGER,
    nome TEXT
);

-- Every locality and postal code of the host.
CREATE TABLE [Localidade](
[Codigo] INTEGER,
[Nome] TEXT(100),
[CodIbge] TEXT(7),
[Dne] INTEGER,
[Uf] TEXT(2));

CREATE TABLE [Cep](
[CodCep] TEXT(8),
[CodLocalidade] INTEGER,
[Descricao] TEXT(70));

-- People of the agent's territory. Rows the tablet adds or changes carry DataLanc (the date
-- of the change) and usuario (the login of the agent who recorded them); exported rows
-- carry neither. DtObito is the date of death recorded on the tablet.
CREATE TABLE pessoas (
    codigo INTEGER PRIMARY KEY,
    Area INTEGER,
    MicroArea INTEGER,
    Familia INTEGER,
    Cep TEXT,
    Bairro TEXT,
    TipoLogradouro TEXT,
    NomeLogradouro TEXT,
    Numero TEXT,
    cartaosus TEXT,
    nome TEXT,
    nomepesquisar TEXT,
    fone TEXT,
    cpf TEXT,
    identidade TEXT,
    DtNascimentoT TEXT,
    Sexo TEXT,
    CartaoSusResponsavel INTEGER,
    EhResponsavel TEXT,
    CorRaca TEXT,
    Nis TEXT,
    Mae TEXT,
    Pai TEXT,
    Nacionalidade TEXT,
    PaisNascimento TEXT,
    MunicipioNascimento TEXT,
    CepNascimento TEXT,
    UfNascimento TEXT,
    Email TEXT,
    gpsinsert TEXT,
    gpsupdate TEXT,
    transmitido TEXT,
    DataLanc TEXT,
    usuario TEXT,
    DtObito TEXT
);

-- Socio-demographic data, one row per person.
CREATE TABLE pessoasSocioDem (
    codigo INTEGER PRIMARY KEY,
    ParentescoTitular TEXT,
    Ocupacao TEXT,
    CursoEscolar TEXT,
    FrequentaEscola TEXT,
    TemDeficiencia TEXT,
    DeficienciaAuditiva TEXT,
    DeficienciaVisual TEXT,
    DeficienciaIntelectual TEXT,
    DeficienciaFisica TEXT,
    DeficienciaOutra TEXT
);

-- Health conditions, one row per person that has them.
CREATE TABLE pessoasCondSaude (
    codigo INTEGER PRIMARY KEY,
    GESTANTE TEXT,
    MATERNIDADEREFERENCIA TEXT,
    PESOSITUACAO TEXT,
    FUMANTE TEXT,
    USAALCOOL TEXT,
    USADROGAS TEXT,
    HIPERTENSO TEXT,
    DIABETES TEXT,
    AVC TEXT,
    INFARTO TEXT,
    DOENCACARDIACA TEXT,
    CARDIACAINSUFICIENCIA TEXT,
    CARDIACAOUTRA TEXT,
    CARDIACANAOSABE TEXT,
    PROBLEMASRINS TEXT,
    RENALINSUFICIENCIA TEXT,
    RENALOUTRA TEXT,
    RENALNAOSABE TEXT,
    DOENCAPULMAO TEXT,
    PULMAOASMA TEXT,
    PULMAODPOC TEXT,
    PULMAOOUTRA TEXT,
    PULMAONAOSABE TEXT,
    HANSENIASE TEXT,
    TUBERCULOSE TEXT,
    CANCER TEXT,
    INTERNACAO12MESES TEXT,
    INTERNACAO12MESESDESC TEXT,
    PROBLEMAMENTAL TEXT,
    ACAMADO TEXT,
    DOMICILIADO TEXT,
    PLANTASMEDICINAIS TEXT,
    PLANTASMEDICINAISDESC TEXT,
    PRATICASCOMPLEMENTARES TEXT,
    CONDICOESSAUDE1 TEXT,
    CONDICOESSAUDE2 TEXT,
    CONDICOESSAUDE3 TEXT
);

-- Street situation, one row (key only) per exported person.
CREATE TABLE pessoasSitRua (
    codigo INTEGER PRIMARY KEY
);

-- Households, keyed by the code of the person who heads them. Area and micro-area are texts
-- here; Bairro holds the neighbourhood's name (the tablet may put a code).
CREATE TABLE domicilios (
    codigo INTEGER PRIMARY KEY,
    Area TEXT,
    MicroArea TEXT,
    Cep TEXT,
    Bairro TEXT,
    TipoLogradouro TEXT,
    NomeLogradouro TEXT,
    Numero TEXT,
    StSemNumero TEXT,
    ComplementoEndereco TEXT,
    PontoReferencia TEXT,
    AnimaisNumero TEXT,
    AnimaisGato TEXT,
    AnimaisCachorro TEXT,
    AnimaisPassaro TEXT,
    AnimaisCriacao TEXT,
    AnimaisOutros TEXT,
    Propriedade TEXT,
    Localizacao TEXT,
    TipoDomicilio TEXT,
    NumeroMoradores TEXT,
    NumeroComodos TEXT,
    PropriedadeRural TEXT,
    TipoAcesso TEXT,
    Eletrica TEXT,
    MaterialPredominante TEXT,
    AbastecimentoAgua TEXT,
    TratamentoAgua TEXT,
    Esgoto TEXT,
    Lixo TEXT,
    gpsinsert TEXT,
    gpsupdate TEXT,
    transmitido TEXT,
    DataLanc TEXT,
    usuario TEXT
);

-- Home visits, numbered 1, 2, 3 ... within the file. NumFaa is the host visit number
-- (eleven characters with leading zeros); a visit made on the tablet has it empty.
CREATE TABLE faa (
    Lancamento INTEGER PRIMARY KEY,
    CodUnidade TEXT,
    NumFaa TEXT,
    CodPessoa INTEGER,
    EspecieAtend TEXT,
    Data TEXT,
    Hora TEXT,
    Motivo TEXT,
    TipoConsulta TEXT,
    CodProfissional INTEGER,
    Atendido TEXT,
    DesfechoVisita TEXT,
    Peso REAL,
    Altura REAL,
    Usuario TEXT,
    DataLanc TEXT,
    gpsinsert TEXT,
    gpsupdate TEXT,
    transmitido TEXT
);

-- Reasons of the visits; LancFaa is the Lancamento of the visit a reason belongs to.
CREATE TABLE FaaMotVisitas (
    Lancamento INTEGER PRIMARY KEY,
    LancFaa INTEGER,
    CodUnidade TEXT,
    NumFaa TEXT,
    CodMotivo INTEGER
);

-- The import reads and numbers the reasons of one visit at a time.
CREATE INDEX FaaMotVisitasLancFaa ON FaaMotVisitas (LancFaa);

-- The tablet's own log; the export only empties it.
CREATE TABLE log (
    Lancamento INTEGER PRIMARY KEY,
    Data TEXT,
    Usuario TEXT,
    Descricao TEXT
);

-- The version marker lives in every row of profissionais, and an empty table counts as
-- version 0: this row marks the template as current until an export replaces it.
INSERT INTO profissionais (VersaoBancoMovel) VALUES (128);
