/*
 * Turns four lists of function names into tables of function pointers and fills each table through
 * dlopen and dlsym on first use. A list is expanded twice, once as typed members and once as
 * strings, so both run in the same order and one block copy can fill the struct. The outcome,
 * error text included, stays in a function-local static for the rest of the process. Code asks
 * OfficeLibLoaded() first and then takes the table from the matching accessor; without a true
 * answer the pointers in it are null.
 */
#pragma once
// The C office libraries (xlsxwriter, libzip, FreeXL, mdbtools), loaded when a spreadsheet or Access file
// is first read or written: a start never maps them and what they bring (libcrypto, minizip, bzip2:
// a quarter of a start's relocations). Callers include platform/office/OfficeEntries.h, which keeps
// the libraries' own names for the loaded entries, and ask OfficeLibLoaded() before their first call.
#include <QString>

#include <dlfcn.h>

#include <cstring>

#include <freexl.h>
#include <xlsxwriter.h>
#include <zip.h>

extern "C" {
#include <mdbtools.h>
}

// To use another function of the library, add its name here: the struct member and the symbol
// looked up both follow from it. One name the installed library lacks makes the whole load fail,
// not just calls to that function.
#define LANXU_XLSX_FUNCTIONS(X)                                                                                     \
    X(workbook_new_opt) X(workbook_add_worksheet) X(workbook_add_format) X(workbook_define_name) X(workbook_close)       \
    X(lxw_strerror) X(format_set_align) X(format_set_text_wrap) X(format_set_pattern) X(format_set_bg_color)        \
    X(format_set_font_color) X(format_set_num_format) X(worksheet_set_column_opt) X(worksheet_set_row_opt)          \
    X(worksheet_merge_range) X(worksheet_write_blank) X(worksheet_write_number) X(worksheet_write_boolean)          \
    X(worksheet_write_datetime) X(worksheet_write_string) X(worksheet_set_margins) X(worksheet_set_header_opt)      \
    X(worksheet_set_footer_opt) X(worksheet_set_h_pagebreaks) X(worksheet_set_v_pagebreaks)

#define LANXU_ZIP_FUNCTIONS(X)                                                                                      \
    X(zip_open) X(zip_discard) X(zip_get_num_entries) X(zip_name_locate) X(zip_fopen) X(zip_fread) X(zip_fclose) X(zip_stat)

#define LANXU_FREEXL_FUNCTIONS(X)                                                                                   \
    X(freexl_open) X(freexl_close) X(freexl_get_info) X(freexl_get_worksheet_name)                                  \
    X(freexl_select_active_worksheet) X(freexl_worksheet_dimensions) X(freexl_get_cell_value)

#define LANXU_MDB_FUNCTIONS(X)                                                                                      \
    X(mdb_open) X(mdb_close) X(mdb_set_date_fmt) X(mdb_set_boolean_fmt_numbers) X(mdb_read_catalog)                 \
    X(mdb_is_system_table) X(mdb_read_table) X(mdb_read_columns) X(mdb_rewind_table) X(mdb_bind_column)             \
    X(mdb_fetch_row) X(mdb_free_tabledef)

namespace office {

// The type comes from the library's own header, so it cannot drift from the declaration. decltype
// does not evaluate its operand, so no link-time reference to the function arises.
#define LANXU_OFFICE_MEMBER(name) decltype(&::name) name = nullptr;
struct XlsxApi {
    LANXU_XLSX_FUNCTIONS(LANXU_OFFICE_MEMBER)
};
struct ZipApi {
    LANXU_ZIP_FUNCTIONS(LANXU_OFFICE_MEMBER)
};
struct FreeXlApi {
    LANXU_FREEXL_FUNCTIONS(LANXU_OFFICE_MEMBER)
};
struct MdbApi {
    LANXU_MDB_FUNCTIONS(LANXU_OFFICE_MEMBER)
};
#undef LANXU_OFFICE_MEMBER

enum class OfficeLib { Xlsx, Zip, FreeXl, Mdb };

namespace officelibs {
#define LANXU_OFFICE_NAME(name) #name,

template <class Api> struct OfficeLoaded {
    Api api;
    QString err;
    bool ok = false;
};

template <class Api, size_t N>
inline OfficeLoaded<Api> loadOfficeLib(const char* soname, const char* const (&names)[N]) {
    // The block copy below is right only while Api consists of these pointers and nothing else.
    static_assert(sizeof(Api) == N * sizeof(void*), "one name for each entry");
    OfficeLoaded<Api> r;
    // RTLD_NOW makes an unresolvable symbol fail here, with a reason, rather than at some later
    // call. The handle stays open, so the entries remain valid.
    void* lib = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        r.err = QStringLiteral("%1 cannot be loaded: %2").arg(QLatin1String(soname), QString::fromLocal8Bit(dlerror()));
        return r;
    }
    // Collected apart from r.api, so a name missing halfway leaves the table all null instead of
    // partly filled.
    void* entries[N];
    for (size_t i = 0; i < N; ++i) {
        entries[i] = dlsym(lib, names[i]);
        if (!entries[i]) {
            r.err = QStringLiteral("%1 lacks %2").arg(QLatin1String(soname), QLatin1String(names[i]));
            return r;
        }
    }
    std::memcpy(static_cast<void*>(&r.api), entries, sizeof entries);
    r.ok = true;
    return r;
}

// The static is initialised once, even when several threads ask at the same time. A failure is
// kept as well: a library installed afterwards is not seen until the process starts again.
inline const OfficeLoaded<XlsxApi>& xlsxLoaded() {
    static const char* const names[] = {LANXU_XLSX_FUNCTIONS(LANXU_OFFICE_NAME)};
    static const OfficeLoaded<XlsxApi> l = loadOfficeLib<XlsxApi>("libxlsxwriter.so.4", names);
    return l;
}
inline const OfficeLoaded<ZipApi>& zipLoaded() {
    static const char* const names[] = {LANXU_ZIP_FUNCTIONS(LANXU_OFFICE_NAME)};
    static const OfficeLoaded<ZipApi> l = loadOfficeLib<ZipApi>("libzip.so.4", names);
    return l;
}
inline const OfficeLoaded<FreeXlApi>& freeXlLoaded() {
    static const char* const names[] = {LANXU_FREEXL_FUNCTIONS(LANXU_OFFICE_NAME)};
    static const OfficeLoaded<FreeXlApi> l = loadOfficeLib<FreeXlApi>("libfreexl.so.1", names);
    return l;
}
inline const OfficeLoaded<MdbApi>& mdbLoaded() {
    static const char* const names[] = {LANXU_MDB_FUNCTIONS(LANXU_OFFICE_NAME)};
    static const OfficeLoaded<MdbApi> l = loadOfficeLib<MdbApi>("libmdb.so.3", names);
    return l;
}
#undef LANXU_OFFICE_NAME

// err is written on failure only and may be null.
template <class L> inline bool officeAnswer(const L& l, QString* err) {
    if (!l.ok && err) *err = l.err;
    return l.ok;
}

} // namespace officelibs

// Loads the library once; false (with the reason in err) when it is not installed or lacks an entry.
inline bool OfficeLibLoaded(OfficeLib lib, QString* err = nullptr) {
    switch (lib) {
    case OfficeLib::Xlsx:
        return officelibs::officeAnswer(officelibs::xlsxLoaded(), err);
    case OfficeLib::Zip:
        return officelibs::officeAnswer(officelibs::zipLoaded(), err);
    case OfficeLib::FreeXl:
        return officelibs::officeAnswer(officelibs::freeXlLoaded(), err);
    case OfficeLib::Mdb:
        return officelibs::officeAnswer(officelibs::mdbLoaded(), err);
    }
    // Reached only by a value outside the enumerators.
    return false;
}

// The entries; only after OfficeLibLoaded() said true.
inline const XlsxApi& XlsxLib() { return officelibs::xlsxLoaded().api; }
inline const ZipApi& ZipLib() { return officelibs::zipLoaded().api; }
inline const FreeXlApi& FreeXlLib() { return officelibs::freeXlLoaded().api; }
inline const MdbApi& MdbLib() { return officelibs::mdbLoaded().api; }

} // namespace office
