// The client library of the PostgreSQL server is loaded when the first connection to a server is
// opened, not when the program starts: most installations are one seat on files, and libpq with what it
// brings along (Kerberos, LDAP, TLS) is a fifth of the program's memory at start and a third of the
// libraries it loads. The program calls libpq's functions as declared in libpq-fe.h; each one defined
// here finds the library's own on its first call. When the library cannot be loaded a connection
// fails with the loader's message and no other function is reached.
#include <libpq-fe.h>

#include <dlfcn.h>

#include <cstring>
#include <mutex>
#include <string>

namespace {

constexpr const char* Library = "libpq.so.5";

struct Loaded {
    void* handle = nullptr;
    std::string error;
};

const Loaded& library()
{
    static Loaded loaded;
    static std::once_flag once;
    std::call_once(once, [] {
        loaded.handle = dlopen(Library, RTLD_NOW | RTLD_LOCAL);
        if (!loaded.handle) {
            const char* e = dlerror();
            loaded.error = std::string("The PostgreSQL client library cannot be loaded: ") + (e ? e : Library) + "\n";
        }
    });
    return loaded;
}

// The library's function of that name, or null when the library is missing.
template <typename F>
F resolve(const char* name)
{
    const Loaded& l = library();
    return l.handle ? reinterpret_cast<F>(dlsym(l.handle, name)) : nullptr;
}

} // namespace

// Each function resolves its namesake once; `fallback` is what it answers without the library.
#define DV_PQ_FORWARD(ret, name, params, args, fallback)                                                               \
    ret name params                                                                                                    \
    {                                                                                                                  \
        static const auto f = resolve<ret(*) params>(#name);                                                           \
        if (!f)                                                                                                        \
            return fallback;                                                                                           \
        return f args;                                                                                                 \
    }

extern "C" {

DV_PQ_FORWARD(PGconn*, PQconnectdb, (const char* conninfo), (conninfo), nullptr)
DV_PQ_FORWARD(ConnStatusType, PQstatus, (const PGconn* conn), (conn), CONNECTION_BAD)
DV_PQ_FORWARD(int, PQsetClientEncoding, (PGconn* conn, const char* encoding), (conn, encoding), -1)
DV_PQ_FORWARD(PGresult*, PQexec, (PGconn* conn, const char* query), (conn, query), nullptr)
DV_PQ_FORWARD(PGresult*, PQexecParams,
              (PGconn* conn, const char* command, int nParams, const Oid* paramTypes, const char* const* paramValues,
               const int* paramLengths, const int* paramFormats, int resultFormat),
              (conn, command, nParams, paramTypes, paramValues, paramLengths, paramFormats, resultFormat), nullptr)
DV_PQ_FORWARD(int, PQsendQueryParams,
              (PGconn* conn, const char* command, int nParams, const Oid* paramTypes, const char* const* paramValues,
               const int* paramLengths, const int* paramFormats, int resultFormat),
              (conn, command, nParams, paramTypes, paramValues, paramLengths, paramFormats, resultFormat), 0)
DV_PQ_FORWARD(PGresult*, PQgetResult, (PGconn* conn), (conn), nullptr)
DV_PQ_FORWARD(int, PQenterPipelineMode, (PGconn* conn), (conn), 0)
DV_PQ_FORWARD(int, PQexitPipelineMode, (PGconn* conn), (conn), 0)
DV_PQ_FORWARD(int, PQpipelineSync, (PGconn* conn), (conn), 0)
DV_PQ_FORWARD(ExecStatusType, PQresultStatus, (const PGresult* res), (res), PGRES_FATAL_ERROR)
DV_PQ_FORWARD(char*, PQresultErrorMessage, (const PGresult* res), (res), const_cast<char*>(library().error.c_str()))
DV_PQ_FORWARD(char*, PQresultErrorField, (const PGresult* res, int fieldcode), (res, fieldcode), nullptr)
DV_PQ_FORWARD(int, PQntuples, (const PGresult* res), (res), 0)
DV_PQ_FORWARD(char*, PQgetvalue, (const PGresult* res, int tup_num, int field_num), (res, tup_num, field_num),
              const_cast<char*>(""))
DV_PQ_FORWARD(int, PQgetlength, (const PGresult* res, int tup_num, int field_num), (res, tup_num, field_num), 0)
DV_PQ_FORWARD(int, PQgetisnull, (const PGresult* res, int tup_num, int field_num), (res, tup_num, field_num), 1)
DV_PQ_FORWARD(char*, PQcmdTuples, (PGresult* res), (res), const_cast<char*>(""))
DV_PQ_FORWARD(int, PQputCopyData, (PGconn* conn, const char* buffer, int nbytes), (conn, buffer, nbytes), -1)
DV_PQ_FORWARD(int, PQputCopyEnd, (PGconn* conn, const char* errormsg), (conn, errormsg), -1)

// Without the library there is no connection: the message says why.
char* PQerrorMessage(const PGconn* conn)
{
    static const auto f = resolve<char* (*)(const PGconn*)>("PQerrorMessage");
    return f ? f(conn) : const_cast<char*>(library().error.c_str());
}

void PQclear(PGresult* res)
{
    static const auto f = resolve<void (*)(PGresult*)>("PQclear");
    if (f)
        f(res);
}

void PQfinish(PGconn* conn)
{
    static const auto f = resolve<void (*)(PGconn*)>("PQfinish");
    if (f)
        f(conn);
}

} // extern "C"
