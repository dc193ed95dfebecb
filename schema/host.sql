-- Host database of the Quelo health information system, as the integrator uses it:
-- the tables and columns it reads and writes, for tests and the demo.
--
-- The database is created beforehand with default character set UTF8, so every text
-- column below is UTF8. Each statement ends with a semicolon at the end of its line.
--
-- Conventions:
-- * Texts are VARCHAR, never CHAR, so values read back without padding.
-- * Yes/no columns hold "Sim" or "Nao" (with tilde), VARCHAR(3).
-- * Area and micro-area are texts: they are compared with texts that may be empty.
-- * Codes that the integrator writes as text parameters, and that may be empty
--   (professional and procedure codes), are VARCHAR: an empty text must be storable.
-- * New person and neighbourhood codes are taken by the integrator as the greatest
--   code plus one, so those tables have no generator. Tables without a natural key
--   (audit lines, positions, visit procedures, triages and visit reasons) get an
--   identity column Lancamento that the integrator never names.
-- * No foreign keys and no NOT NULL beyond the keys: the integrator copies what the
--   tablets send and relies on the host accepting partial rows.


-- Municipality running the system: one row, registration number (cgc) and postal code.
create table prefeitura (
    cgc varchar(20),
    cep varchar(10)
);

-- Miscellaneous settings: server address and port handed to the tablets. One row.
create table tabdiv (
    servidor varchar(200),
    porta varchar(20)
);

-- Users of the host system. Senha holds the password plain or scrambled.
create table usuarios (
    usuario varchar(50) not null,
    senha varchar(100),
    constraint pk_usuarios primary key (usuario)
);

-- Health units.
create table unidades (
    codigo integer not null,
    nome varchar(100),
    datadesativado date,
    constraint pk_unidades primary key (codigo)
);

-- Health professionals, community agents among them, with their login, territory,
-- procedure code and the two tablet synchronisation flags.
create table profissionais (
    codigo integer not null,
    nome varchar(100),
    cns varchar(30),
    usuario varchar(50),
    codunidade integer,
    area varchar(50),
    microarea varchar(50),
    codprocedimento varchar(20),
    prescritor varchar(3),
    sincronizartablet varchar(3),
    podeenviartablet varchar(3),
    datadesativado date,
    constraint pk_profissionais primary key (codigo)
);

create index ix_profissionais_usuario on profissionais (usuario);

-- Neighbourhoods of the municipality.
create table bairros (
    codigo integer not null,
    nome varchar(150),
    constraint pk_bairros primary key (codigo)
);

-- Localities (towns and districts) of the postal code base.
create table localidade (
    codigo integer not null,
    nome varchar(100),
    codibge varchar(10),
    dne integer,
    uf varchar(10),
    constraint pk_localidade primary key (codigo)
);

-- Postal codes (eight digits kept as text) and the locality each belongs to.
create table cep (
    codcep varchar(10) not null,
    codlocalidade integer,
    descricao varchar(150),
    constraint pk_cep primary key (codcep)
);

-- Countries, keyed by their three-digit national code ("010" is Brazil).
create table paises (
    codigo varchar(10) not null,
    nome varchar(100),
    constraint pk_paises primary key (codigo)
);

-- Education levels.
create table grausinstrucao (
    codigo integer not null,
    descricao varchar(150),
    constraint pk_grausinstrucao primary key (codigo)
);

-- Deficiencies, with the code the national primary-care system uses (12 to 16).
create table deficiencias (
    codigo integer not null,
    codigoesus varchar(10),
    constraint pk_deficiencias primary key (codigo)
);

-- Registered people: identity, address, territory, household head (codtitular),
-- deactivation, socio-demographic data and the positions recorded by the tablets.
create table pessoas (
    codigo integer not null,
    tipocadastro varchar(20),
    nome varchar(100),
    cartaosus varchar(30),
    dtnascimento date,
    sexo varchar(50),
    cpf varchar(50),
    identidade varchar(50),
    nis varchar(50),
    fone varchar(50),
    email varchar(150),
    nomemae varchar(150),
    nomepai varchar(150),
    raca varchar(10),
    nacionalidade varchar(10),
    naturalidade varchar(150),
    ufnaturalidade varchar(10),
    cepmunicnasc varchar(50),
    area varchar(50),
    microarea varchar(50),
    familia integer,
    codtitular integer,
    parentesco varchar(100),
    profissao varchar(150),
    frequentaescola varchar(3),
    grauinstrucao integer,
    coddeficiencia integer,
    codbairro integer,
    cepresidencia varchar(10),
    endereco varchar(400),
    endnum varchar(50),
    stsemnumero varchar(50),
    complementoendereco varchar(300),
    pontoreferencia varchar(300),
    dtobito date,
    datadesativado date,
    motivodesativado varchar(100),
    dtcadastro date,
    dtatualizacao date,
    profissionalresponsavel varchar(20),
    gpsinsert varchar(200),
    gpsupdate varchar(200),
    constraint pk_pessoas primary key (codigo)
);

create index ix_pessoas_cartaosus on pessoas (cartaosus);

create index ix_pessoas_codtitular on pessoas (codtitular);

create index ix_pessoas_area on pessoas (area, microarea);

create index ix_pessoas_nome_upper on pessoas computed by (upper(nome));

-- General data of a person kept apart from the main record (one row per person).
create table pessoasgeral (
    codigo integer not null,
    raca varchar(10),
    profissao varchar(150),
    grauinstrucao integer,
    frequentaescola varchar(3),
    coddeficiencia integer,
    email varchar(150),
    constraint pk_pessoasgeral primary key (codigo)
);

-- Health conditions of a person (one row per person), as answered on the tablet.
create table pessoascondsaude (
    codigo integer not null,
    gestante varchar(100),
    maternidadereferencia varchar(500),
    pesosituacao varchar(100),
    fumante varchar(100),
    usaalcool varchar(100),
    usadrogas varchar(100),
    hipertenso varchar(100),
    diabetes varchar(100),
    avc varchar(100),
    infarto varchar(100),
    doencacardiaca varchar(100),
    cardiacainsuficiencia varchar(100),
    cardiacaoutra varchar(100),
    cardiacanaosabe varchar(100),
    problemasrins varchar(100),
    renalinsuficiencia varchar(100),
    renaloutra varchar(100),
    renalnaosabe varchar(100),
    doencapulmao varchar(100),
    pulmaoasma varchar(100),
    pulmaodpoc varchar(100),
    pulmaooutra varchar(100),
    pulmaonaosabe varchar(100),
    hanseniase varchar(100),
    tuberculose varchar(100),
    cancer varchar(100),
    internacao12meses varchar(100),
    internacao12mesesdesc varchar(500),
    problemamental varchar(100),
    acamado varchar(100),
    domiciliado varchar(100),
    plantasmedicinais varchar(100),
    plantasmedicinaisdesc varchar(500),
    praticascomplementares varchar(100),
    condicoessaude1 varchar(500),
    condicoessaude2 varchar(500),
    condicoessaude3 varchar(500),
    constraint pk_pessoascondsaude primary key (codigo)
);

-- People marked for transmission to the national primary-care system.
create table pessoastransmissao (
    codigo integer not null,
    transmitiresus varchar(3),
    profissionalresponsavel varchar(20),
    constraint pk_pessoastransmissao primary key (codigo)
);

-- Households, keyed by the code of their reference person, with the home survey.
create table familias (
    codigo integer not null,
    quantosanimais varchar(100),
    temgato varchar(100),
    temcachorro varchar(100),
    tempassaro varchar(100),
    temcriacao varchar(100),
    temoutros varchar(100),
    casapropria varchar(100),
    sedeterreno varchar(100),
    tipodomicilio varchar(100),
    qtdpessoas varchar(100),
    numpecas varchar(100),
    propriterreno varchar(100),
    logradourofrontal varchar(100),
    luzeletrica varchar(100),
    tipohabitacao varchar(100),
    abastecimentoagua varchar(100),
    tratamentoagua varchar(100),
    destinofezes varchar(100),
    destinolixo varchar(100),
    profissionalresponsavel varchar(20),
    dtcadastro date,
    gpsinsert varchar(200),
    gpsupdate varchar(200),
    constraint pk_familias primary key (codigo)
);

-- Households marked for transmission to the national primary-care system.
create table familiastransmissao (
    codigo integer not null,
    transmitiresus varchar(3),
    profissionalresponsavel varchar(20),
    constraint pk_familiastransmissao primary key (codigo)
);

-- Attendance records (home visits among them), keyed by number and unit. The numbers
-- this program gives are year, month and a five-digit sequence (11 characters).
create table faa (
    numfaa varchar(20) not null,
    codunidade integer not null,
    codpessoa integer,
    data date,
    hora time,
    especieatend varchar(50),
    motivo varchar(500),
    tipoconsulta varchar(100),
    codprofissional integer,
    atendido varchar(50),
    desfechovisita varchar(100),
    usuario varchar(100),
    datalanc timestamp,
    gpsinsert varchar(200),
    gpsupdate varchar(200),
    constraint pk_faa primary key (numfaa, codunidade)
);

create index ix_faa_pessoa_data on faa (codpessoa, data);

create index ix_faa_data on faa (data);

-- Procedures of an attendance record.
create table faaproced (
    lancamento integer generated by default as identity,
    numfaa varchar(20),
    codunidade integer,
    data date,
    codprofissional integer,
    codprocedunif varchar(20),
    quantidade integer,
    constraint pk_faaproced primary key (lancamento)
);

create index ix_faaproced_faa on faaproced (numfaa, codunidade);

-- Triage measurements of an attendance record: weight (kg) and height.
create table triagens (
    lancamento integer generated by default as identity,
    numfaa varchar(20),
    codunidade integer,
    codpessoa integer,
    data date,
    peso numeric(9,3),
    altura numeric(9,3),
    constraint pk_triagens primary key (lancamento)
);

create index ix_triagens_faa on triagens (numfaa, codunidade);

-- Reasons of a home visit, several per attendance record.
create table faamotvisitas (
    lancamento integer generated by default as identity,
    numfaa varchar(20),
    codunidade integer,
    codmotivo integer,
    constraint pk_faamotvisitas primary key (lancamento)
);

create index ix_faamotvisitas_faa on faamotvisitas (numfaa, codunidade);

-- Positions at which the agents saved their records on the tablet. A row without a
-- position may repeat, and the professional may be unknown, so there is no natural key.
create table gps (
    lancamento integer generated by default as identity,
    codprofissional integer,
    codpessoa integer,
    data date,
    tipo varchar(30),
    operacao varchar(20),
    posicao varchar(200),
    posicao1 varchar(200),
    posicao2 varchar(200),
    constraint pk_gps primary key (lancamento)
);

create index ix_gps_busca on gps (codprofissional, codpessoa, data);

-- Audit lines: who changed which table, how, when, and details.
create table logs (
    lancamento integer generated by default as identity,
    usuario varchar(100),
    datahora timestamp,
    tabela varchar(50),
    situacao varchar(20),
    outrasinfo varchar(1000),
    constraint pk_logs primary key (lancamento)
);

-- Settings of the tablet integrator: the single row with Lancamento 1 holds the three
-- daily batch times (hh:mm, blank as two spaces, colon, two spaces) and the export options.
create table parametrosmobile (
    lancamento integer not null,
    horaagendamento1 varchar(10),
    horaagendamento2 varchar(10),
    horaagendamento3 varchar(10),
    incluirtodasareas varchar(3),
    incluirtodasmicro varchar(3),
    cartaosustodos varchar(3),
    cartaosus7 varchar(3),
    cartaosus8 varchar(3),
    cartaosusbranco varchar(3),
    cartaosusbloqalt varchar(3),
    cartaosusbloqinc varchar(3),
    constraint pk_parametrosmobile primary key (lancamento)
);
