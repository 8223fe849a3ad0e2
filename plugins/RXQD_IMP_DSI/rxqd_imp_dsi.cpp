// The DSI import plug-in: EDF, EDF+ and BDF recordings read through EDFlib. One recording is
// held open between calls (the last path asked about); ExitDLLFile closes it.
//
// EDFlib refuses a file whose size disagrees with its header at all, and says of most faults
// only that the file has format errors. The header is therefore looked at here first: a file
// refused is refused with its cause (GetFileProblem), and a file whose whole data records can
// be read safely (a recorder that stopped early, bytes after the last record, a record count
// never written) is read through a view that shows EDFlib the header with the true record
// count and the whole records only. A whole file is EDFlib's alone (opened once, its header
// read once); the header is looked at here only when EDFlib refuses the file. EDFlib is linked
// into the plug-in and its fopen64 wrapped (see CMakeLists.txt): it reads only the descriptor
// opened and checked here, and opens nothing by name.
#include <edflib.h>
#include <fcntl.h>
#include <stdio_ext.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/document/import_plugin_abi.h"
#include "platform/system/path_kind.h"

#define IMP_EXPORT extern "C" __attribute__((visibility("default")))

extern "C" FILE* __wrap_fopen64(const char* path, const char* mode);

namespace {

// The user's language as the program tells it (SetUserLanguage); English until told.
int32_t g_languageId = 1033;

// ---- The header as the file states it ----------------------------------------------------

struct HeaderLook {
  ImpFileProblem problem{};   // code IMP_PROBLEM_NONE when the file is whole
  bool readable = false;      // EDFlib may be asked (through the view when viewRecords > 0)
  long long headerBytes = 0;
  long long viewRecords = 0;  // the record count the view gives
  long long viewBytes = 0;    // the view's size: the whole records
  std::string header;         // the header as the file holds it (headerBytes bytes when readable)
};

// The text of a fixed header field with the blanks around it taken off.
std::string FieldText(const std::string& header, std::size_t at, std::size_t width) {
  std::string s = header.substr(at, width);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  std::size_t start = 0;
  while (start < s.size() && s[start] == ' ') ++start;
  return s.substr(start);
}

// A whole number that is the field's whole text.
bool FieldInteger(const std::string& text, long long* value) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0') return false;
  *value = v;
  return true;
}

bool FieldNumber(const std::string& text, double* value) {
  if (text.empty()) return false;
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (*end != '\0' || !std::isfinite(v)) return false;
  *value = v;
  return true;
}

HeaderLook Problem(int code, long long stated = 0, long long found = 0, int signal = 0, const std::string& name = {}) {
  HeaderLook look;
  look.problem.code = code;
  look.problem.stated = stated;
  look.problem.found = found;
  look.problem.signal = signal;
  const std::size_t n = std::min(name.size(), static_cast<std::size_t>(IMP_NAME_CAPACITY - 1));
  std::memcpy(look.problem.name, name.data(), n);
  look.problem.name[n] = '\0';
  return look;
}

struct FileDescriptor {
  int fd = -1;
  explicit FileDescriptor(int d) : fd(d) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd >= 0) ::close(fd);
  }
  int Release() {
    const int d = fd;
    fd = -1;
    return d;
  }
};

// The header of the open file, checked for what EDFlib refuses without saying why, and the
// file's size against its data records.
HeaderLook LookAtHeader(const FileDescriptor& file) {
  struct stat st {};
  if (file.fd < 0 || ::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode)) return Problem(IMP_PROBLEM_NOT_THIS_FORMAT);
  const long long size = static_cast<long long>(st.st_size);
  std::string header(256, '\0');
  const ssize_t got = ::pread(file.fd, header.data(), 256, 0);
  const bool bdf = got >= 8 && header.compare(0, 8, "\xff" "BIOSEMI") == 0;
  const bool edf = got >= 8 && header.compare(0, 8, "0       ") == 0;
  if (!bdf && !edf) return Problem(IMP_PROBLEM_NOT_THIS_FORMAT);
  if (got < 256) return Problem(IMP_PROBLEM_HEADER_CUT_SHORT, 256, size);

  long long signals = 0, headerBytes = 0, records = 0;
  if (!FieldInteger(FieldText(header, 252, 4), &signals) || signals < 1 || signals > EDFLIB_MAXSIGNALS)
    return Problem(IMP_PROBLEM_HEADER_FIELD, 0, 0, 0, "number of signals");
  if (!FieldInteger(FieldText(header, 184, 8), &headerBytes))
    return Problem(IMP_PROBLEM_HEADER_FIELD, 0, 0, 0, "number of bytes in header record");
  const long long needed = 256 * (signals + 1);
  if (headerBytes != needed) return Problem(IMP_PROBLEM_HEADER_LENGTH, headerBytes, needed);
  if (size < headerBytes) return Problem(IMP_PROBLEM_HEADER_CUT_SHORT, headerBytes, size);
  header.resize(static_cast<std::size_t>(headerBytes));
  if (::pread(file.fd, header.data() + 256, static_cast<std::size_t>(headerBytes - 256), 256) != headerBytes - 256)
    return Problem(IMP_PROBLEM_HEADER_CUT_SHORT, headerBytes, size);

  const std::string reserved = FieldText(header, 192, 44);
  if (reserved.rfind("EDF+D", 0) == 0 || reserved.rfind("BDF+D", 0) == 0) return Problem(IMP_PROBLEM_DISCONTINUOUS);
  double duration = 0.0;
  if (!FieldNumber(FieldText(header, 244, 8), &duration) || duration < 0.0)
    return Problem(IMP_PROBLEM_HEADER_FIELD, 0, 0, 0, "duration of a data record");
  if (duration == 0.0) return Problem(IMP_PROBLEM_ZERO_DURATION);
  if (!FieldInteger(FieldText(header, 236, 8), &records) || records < -1)
    return Problem(IMP_PROBLEM_HEADER_FIELD, 0, 0, 0, "number of data records");

  const std::size_t ns = static_cast<std::size_t>(signals);
  long long recordBytes = 0;
  for (std::size_t c = 0; c < ns; ++c) {
    const int signal = static_cast<int>(c) + 1;
    const std::string label = FieldText(header, 256 + c * 16, 16);
    auto field = [&](std::size_t offset) { return FieldText(header, 256 + ns * offset + c * 8, 8); };
    long long perRecord = 0, digMin = 0, digMax = 0;
    double physMin = 0.0, physMax = 0.0;
    if (!FieldInteger(field(216), &perRecord) || perRecord < 1)
      return Problem(IMP_PROBLEM_SAMPLES_PER_RECORD, perRecord, 0, signal, label);
    if (!FieldInteger(field(120), &digMin)) return Problem(IMP_PROBLEM_HEADER_FIELD, 0, 0, signal, "digital minimum");
    if (!FieldInteger(field(128), &digMax)) return Problem(IMP_PROBLEM_HEADER_FIELD, 0, 0, signal, "digital maximum");
    if (digMin >= digMax) return Problem(IMP_PROBLEM_DIGITAL_RANGE, digMin, digMax, signal, label);
    if (!FieldNumber(field(104), &physMin)) return Problem(IMP_PROBLEM_HEADER_FIELD, 0, 0, signal, "physical minimum");
    if (!FieldNumber(field(112), &physMax)) return Problem(IMP_PROBLEM_HEADER_FIELD, 0, 0, signal, "physical maximum");
    if (physMin == physMax) return Problem(IMP_PROBLEM_PHYSICAL_RANGE, std::llround(physMin), 0, signal, label);
    recordBytes += perRecord * (bdf ? 3 : 2);
  }

  // The data records against the file's size; the stated count is compared by division, so
  // that a count of 99,999,999 records overflows nothing.
  const long long dataBytes = size - headerBytes;
  const long long whole = dataBytes / recordBytes;
  HeaderLook look;
  if (records <= 0) {
    // -1 (or 0): the recorder never wrote the count.
    look = Problem(whole >= 1 ? IMP_PROBLEM_COUNT_MISSING : IMP_PROBLEM_CUT_SHORT, records, whole);
    look.viewRecords = whole;
  } else if (records > whole) {
    look = Problem(IMP_PROBLEM_CUT_SHORT, records, whole);
    look.viewRecords = whole;
  } else if (dataBytes != records * recordBytes) {
    look = Problem(IMP_PROBLEM_EXTRA_BYTES, records, dataBytes - records * recordBytes);
    look.viewRecords = records;
  }
  look.headerBytes = headerBytes;
  look.header = std::move(header);
  if (look.problem.code == IMP_PROBLEM_NONE) {
    look.readable = true;
  } else if (look.viewRecords >= 1) {
    look.readable = true;
    look.problem.accepted = 1;
    look.viewBytes = headerBytes + look.viewRecords * recordBytes;
  }
  return look;
}

// ---- The view EDFlib reads a damaged file through -------------------------------------------

// The file's header as read here with the record count replaced, then its first whole
// records, and nothing after them.
struct ViewFile {
  int fd = -1;
  std::string header;
  long long size = 0;
  long long pos = 0;
};

// Set while EDFlib opens a file: its fopen64 of this path gets a stream over a copy of `fd`, the
// descriptor opened and checked here (through the view when `look` asks for one), and any other
// open it asks for is refused. EDFlib opens no file by name.
struct HandOver {
  std::string path;
  int fd = -1;
  HeaderLook look;
  bool view = false;
} g_handOver;

ssize_t ViewRead(void* cookie, char* buffer, std::size_t size) {
  auto* v = static_cast<ViewFile*>(cookie);
  std::size_t done = 0;
  while (done < size && v->pos < v->size) {
    const std::size_t want =
        static_cast<std::size_t>(std::min<long long>(static_cast<long long>(size - done), v->size - v->pos));
    std::size_t n = 0;
    if (v->pos < static_cast<long long>(v->header.size())) {
      n = std::min(want, v->header.size() - static_cast<std::size_t>(v->pos));
      std::memcpy(buffer + done, v->header.data() + v->pos, n);
    } else {
      const ssize_t r = ::pread(v->fd, buffer + done, want, static_cast<off_t>(v->pos));
      if (r < 0) return done > 0 ? static_cast<ssize_t>(done) : -1;
      if (r == 0) break;
      n = static_cast<std::size_t>(r);
    }
    done += n;
    v->pos += static_cast<long long>(n);
  }
  return static_cast<ssize_t>(done);
}

int ViewSeek(void* cookie, off64_t* offset, int whence) {
  auto* v = static_cast<ViewFile*>(cookie);
  const long long base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? v->pos : v->size;
  const long long to = base + static_cast<long long>(*offset);
  if (to < 0) return -1;
  v->pos = to;
  *offset = to;
  return 0;
}

int ViewClose(void* cookie) {
  auto* v = static_cast<ViewFile*>(cookie);
  ::close(v->fd);
  delete v;
  return 0;
}

FILE* OpenView(int fd, const HeaderLook& look) {
  auto v = std::make_unique<ViewFile>();
  v->fd = fd;
  v->header = look.header;
  char count[24];
  std::snprintf(count, sizeof count, "%-8lld", look.viewRecords);
  if (std::strlen(count) != 8 || v->header.size() < 244) return nullptr;
  v->header.replace(236, 8, count, 8);
  v->size = look.viewBytes;
  const cookie_io_functions_t io{ViewRead, nullptr, ViewSeek, ViewClose};
  FILE* stream = fopencookie(v.get(), "rb", io);
  if (stream == nullptr) return nullptr;
  v.release();
  return stream;
}

// ---- The open recording --------------------------------------------------------------------

struct Recording {
  std::string path;
  int handle = -1;
  std::unique_ptr<edf_hdr_struct> hdr;
  std::vector<std::string> eventTypes;   // distinct annotation texts, first seen first
  struct Event { long long onset; int type; };
  std::vector<Event> events;
  ImpFileProblem problem{};              // what was left out of the file, when anything
};

Recording g_open;

// Why the last file that could not be opened was refused.
struct Refusal {
  std::string path;
  ImpFileProblem problem{};
} g_refused;

void CloseRecording() {
  if (g_open.handle >= 0) edfclose_file(g_open.handle);
  g_open = Recording{};
}

// A recording still open when the plug-in is unloaded (after a dialog's quick check) is closed.
struct CloseAtUnload {
  ~CloseAtUnload() { CloseRecording(); }
} g_closeAtUnload;

// The recording at path, opened once and kept; null when it cannot be read (the cause is kept).
Recording* Open(const char* path) {
  if (path == nullptr || *path == '\0') return nullptr;
  if (g_open.handle >= 0 && g_open.path == path) return &g_open;
  CloseRecording();
  g_refused = Refusal{path, {}};
  // The path is opened here once, without waiting, and looked at as a plain file through the
  // descriptor: on a pipe, a device or a kernel file EDFlib's reads would wait for another
  // program. EDFlib then reads that descriptor only (its fopen64 is handed a copy of it), so
  // what it reads is what was checked, whatever the path names meanwhile.
  FileDescriptor file{sys::OpenPlainFile(path, O_RDONLY)};
  if (file.fd < 0) {
    g_refused.problem = Problem(IMP_PROBLEM_NOT_THIS_FORMAT).problem;
    return nullptr;
  }
  // A whole file is EDFlib's alone: its header read once. Only a file EDFlib refuses is looked
  // at here, for the cause, and handed again through the view when its whole records can be
  // read.
  auto hdr = std::make_unique<edf_hdr_struct>();
  std::memset(hdr.get(), 0, sizeof(edf_hdr_struct));
  g_handOver = HandOver{path, file.fd, {}, false};
  int opened = edfopen_file_readonly(path, hdr.get(), EDFLIB_READ_ALL_ANNOTATIONS);
  g_handOver = HandOver{};
  ImpFileProblem problem{};
  if (opened != 0) {
    HeaderLook look = LookAtHeader(file);
    if (!look.readable) {
      g_refused.problem = look.problem;
      return nullptr;
    }
    if (look.viewRecords > 0) {
      problem = look.problem;
      std::memset(hdr.get(), 0, sizeof(edf_hdr_struct));
      g_handOver = HandOver{path, file.fd, std::move(look), true};
      opened = edfopen_file_readonly(path, hdr.get(), EDFLIB_READ_ALL_ANNOTATIONS);
      g_handOver = HandOver{};
    }
  }
  if (opened != 0) {
    const int error = hdr->filetype;
    g_refused.problem =
        Problem(error == EDFLIB_FILE_IS_DISCONTINUOUS ? IMP_PROBLEM_DISCONTINUOUS : IMP_PROBLEM_READER_ERROR, error)
            .problem;
    return nullptr;
  }
  g_refused = Refusal{};
  g_open.problem = problem;
  g_open.path = path;
  g_open.handle = hdr->handle;
  std::map<std::string, int> typeOf;
  for (long long n = 0; n < hdr->annotations_in_file; ++n) {
    edf_annotation_struct a;
    if (edf_get_annotation(hdr->handle, static_cast<int>(n), &a) != 0) break;
    const std::string text = a.annotation;
    auto it = typeOf.find(text);
    if (it == typeOf.end()) {
      it = typeOf.emplace(text, static_cast<int>(g_open.eventTypes.size())).first;
      g_open.eventTypes.push_back(text);
    }
    g_open.events.push_back({a.onset, it->second});
  }
  g_open.hdr = std::move(hdr);
  return &g_open;
}

bool ValidChannel(const Recording* r, int channel) {
  return r != nullptr && channel >= 0 && channel < r->hdr->edfsignals;
}

double SamplingHz(const Recording* r, int channel) {
  if (r->hdr->datarecord_duration <= 0) return 0.0;
  return static_cast<double>(r->hdr->signalparam[channel].smp_in_datarecord) * EDFLIB_TIME_DIMENSION /
         static_cast<double>(r->hdr->datarecord_duration);
}

int PutText(const std::string& text, char* out, int capacity) {
  if (out == nullptr || capacity <= 0) return 0;
  const std::size_t n = std::min(text.size(), static_cast<std::size_t>(capacity - 1));
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
  return 1;
}

std::string Trimmed(const char* text) {
  std::string s = text != nullptr ? text : "";
  while (!s.empty() && s.back() == ' ') s.pop_back();
  std::size_t start = 0;
  while (start < s.size() && s[start] == ' ') ++start;
  return s.substr(start);
}

// Parses "HP:0.1Hz LP:35Hz N:50Hz" style prefilter texts.
bool FindFilter(const std::string& text, const char* key, double* hz) {
  const std::size_t at = text.find(key);
  if (at == std::string::npos) return false;
  return std::sscanf(text.c_str() + at + std::strlen(key), "%lf", hz) == 1;
}

// Whole years and months between the birth date and the start of the recording.
void AgeAt(const edf_hdr_struct& h, int16_t* years, int16_t* months) {
  *years = 0;
  *months = 0;
  if (h.birthdate_year <= 0 || h.startdate_year <= 0) return;
  int total = (h.startdate_year - h.birthdate_year) * 12 + (h.startdate_month - h.birthdate_month);
  if (h.startdate_day < h.birthdate_day) --total;
  if (total < 0) return;
  *years = static_cast<int16_t>(total / 12);
  *months = static_cast<int16_t>(total % 12);
}

}  // namespace

IMP_EXPORT int GetFileFilter(char* out, int capacity) {
  return PutText("EDF/BDF file(*.edf;*.bdf)|*.edf;*.EDF;*.bdf;*.BDF|", out, capacity);
}

IMP_EXPORT int GetDLLVersion(char* out, int capacity) {
  char text[64];
  std::snprintf(text, sizeof text, "1.0.0 (EDFlib %.2f)", edflib_version() / 100.0);
  return PutText(text, out, capacity);
}

IMP_EXPORT int GetStructVersion(void) { return 1; }

IMP_EXPORT int CheckFileType(const char* path) { return Open(path) != nullptr ? 1 : 0; }

IMP_EXPORT int GetDLLFileInfo(const char* path) { return Open(path) != nullptr ? 1 : 0; }

IMP_EXPORT int SelectMontCal(const char* path, int16_t* montage, int16_t* calibration) {
  if (Open(path) == nullptr) return 0;
  if (montage != nullptr) *montage = 0;
  if (calibration != nullptr) *calibration = 0;
  return 1;
}

IMP_EXPORT int GetChNum(const char* path, int16_t) {
  const Recording* r = Open(path);
  return r != nullptr ? r->hdr->edfsignals : 0;
}

// 0: 16-bit samples (EDF, EDF+); 2: 24-bit samples (BDF, BDF+).
IMP_EXPORT int GetDataType(const char* path) {
  const Recording* r = Open(path);
  if (r == nullptr) return -1;
  return (r->hdr->filetype == EDFLIB_FILETYPE_BDF || r->hdr->filetype == EDFLIB_FILETYPE_BDFPLUS) ? 2 : 0;
}

IMP_EXPORT int GetSampling(const char* path, int16_t, int channel, double* rate) {
  const Recording* r = Open(path);
  if (!ValidChannel(r, channel) || rate == nullptr) return 0;
  *rate = SamplingHz(r, channel);
  return 1;
}

IMP_EXPORT int GetDataNum(const char* path, int, int16_t, int channel, uint32_t* count) {
  const Recording* r = Open(path);
  if (!ValidChannel(r, channel) || count == nullptr) return 0;
  const long long n = r->hdr->signalparam[channel].smp_in_file;
  *count = static_cast<uint32_t>(std::clamp<long long>(n, 0, UINT32_MAX));
  return 1;
}

IMP_EXPORT int GetActualTime(const char* path, int, int16_t, int, uint16_t* time8) {
  const Recording* r = Open(path);
  if (r == nullptr || time8 == nullptr) return 0;
  const edf_hdr_struct& h = *r->hdr;
  // Day of week by Zeller's rule (0 Sunday).
  int y = h.startdate_year, m = h.startdate_month;
  if (m < 3) {
    m += 12;
    --y;
  }
  const int dow = ((h.startdate_day + (13 * (m + 1)) / 5 + y + y / 4 - y / 100 + y / 400) % 7 + 6) % 7;
  time8[0] = static_cast<uint16_t>(h.startdate_year);
  time8[1] = static_cast<uint16_t>(h.startdate_month);
  time8[2] = static_cast<uint16_t>(dow);
  time8[3] = static_cast<uint16_t>(h.startdate_day);
  time8[4] = static_cast<uint16_t>(h.starttime_hour);
  time8[5] = static_cast<uint16_t>(h.starttime_minute);
  time8[6] = static_cast<uint16_t>(h.starttime_second);
  time8[7] = static_cast<uint16_t>(h.starttime_subsecond / 10000);
  return 1;
}

IMP_EXPORT void SetUserLanguage(int32_t languageId) { g_languageId = languageId; }

IMP_EXPORT int GetSubjectInfo2(const char* path, char* name, int nameCapacity, int16_t* gender, int16_t* ageYears,
                               int16_t* ageMonths, char* labels, char* texts, int itemCapacity) {
  const Recording* r = Open(path);
  if (r == nullptr) return 0;
  const edf_hdr_struct& h = *r->hdr;
  const bool plus = h.filetype == EDFLIB_FILETYPE_EDFPLUS || h.filetype == EDFLIB_FILETYPE_BDFPLUS;
  PutText(plus ? Trimmed(h.patient_name) : Trimmed(h.patient), name, nameCapacity);
  const std::string g = Trimmed(h.gender);
  if (gender != nullptr) *gender = g == "Male" ? 0 : g == "Female" ? 1 : -1;
  int16_t years = 0, months = 0;
  AgeAt(h, &years, &months);
  if (ageYears != nullptr) *ageYears = years;
  if (ageMonths != nullptr) *ageMonths = months;
  if (labels == nullptr || texts == nullptr || itemCapacity <= 0) return 1;
  // The header's fields under labels in the user's language (English and Japanese).
  const bool ja = g_languageId == 1041;
  const std::pair<const char*, std::string> items[] = {
      {ja ? "被検者ID" : "SubjectID", Trimmed(h.patientcode)},
      {ja ? "生年月日" : "Birth day", Trimmed(h.birthdate)},
      {ja ? "患者情報" : "Patient info", Trimmed(h.patient_additional)},
      {ja ? "管理コード" : "Admin code", Trimmed(h.admincode)},
      {ja ? "検査技師" : "Technician", Trimmed(h.technician)},
      {ja ? "記録装置" : "Equipment", Trimmed(h.equipment)},
      {ja ? "記録情報" : "Recording", plus ? Trimmed(h.recording_additional) : Trimmed(h.recording)}};
  int k = 0;
  for (const auto& [label, text] : items) {
    if (text.empty() || k == 10) continue;
    PutText(label, labels + k * itemCapacity, itemCapacity);
    PutText(text, texts + k * itemCapacity, itemCapacity);
    ++k;
  }
  return 1;
}

IMP_EXPORT int GetCalInfo(const char* path, int16_t, int16_t, ImpCalRecord* records) {
  const Recording* r = Open(path);
  if (r == nullptr || records == nullptr) return 0;
  for (int c = 0; c < r->hdr->edfsignals; ++c) {
    const edf_param_struct& p = r->hdr->signalparam[c];
    ImpCalRecord& rec = records[c];
    rec.calFlag = 1;
    rec.topValue = p.phys_max;
    rec.bottomValue = p.phys_min;
    rec.topSample = static_cast<uint16_t>(p.dig_max);
    rec.bottomSample = static_cast<uint16_t>(p.dig_min);
    rec.fullScale = p.phys_max;
    PutText(Trimmed(p.physdimension), rec.unit, IMP_NAME_CAPACITY);
  }
  return 1;
}

// Display sensitivity: the channel's whole physical range spans two centimetres at gain 1, so
// that a signal using a fair part of its range stays in its row whatever its unit and range.
IMP_EXPORT int GetCalUnitPerCm(const char* path, int16_t, int channel, double* unitsPerCm) {
  const Recording* r = Open(path);
  if (!ValidChannel(r, channel) || unitsPerCm == nullptr) return 0;
  const edf_param_struct& p = r->hdr->signalparam[channel];
  const double span = std::fabs(p.phys_max - p.phys_min);
  if (!std::isfinite(span) || span <= 0.0) return 0;
  *unitsPerCm = span / 2.0;
  return 1;
}

IMP_EXPORT int GetChName(const char* path, int16_t, char* names, int nameCapacity) {
  const Recording* r = Open(path);
  if (r == nullptr || names == nullptr || nameCapacity <= 0) return 0;
  for (int c = 0; c < r->hdr->edfsignals; ++c)
    PutText(Trimmed(r->hdr->signalparam[c].label), names + c * nameCapacity, nameCapacity);
  return 1;
}

// EDF stores physical values with their sign: negative is drawn downwards everywhere.
IMP_EXPORT int GetChNegativeUpper(const char* path, int16_t, int, int16_t* flags) {
  const Recording* r = Open(path);
  if (r == nullptr || flags == nullptr) return 0;
  for (int c = 0; c < r->hdr->edfsignals; ++c) flags[c] = 1;
  return 1;
}

IMP_EXPORT int GetFilterInfo(const char* path, int16_t, int, ImpFilterRecord* records) {
  const Recording* r = Open(path);
  if (r == nullptr || records == nullptr) return 0;
  for (int c = 0; c < r->hdr->edfsignals; ++c) {
    const std::string text = r->hdr->signalparam[c].prefilter;
    ImpFilterRecord& f = records[c];
    double hz = 0.0;
    if (FindFilter(text, "HP:", &hz)) {
      f.lowPresent = 1;
      f.lowKind = 1;
      f.lowHz = hz;
    }
    if (FindFilter(text, "LP:", &hz)) {
      f.highPresent = 1;
      f.highKind = 1;
      f.highHz = hz;
    }
    if (FindFilter(text, "N:", &hz)) {
      f.notchPresent = 1;
      f.notchOn = 1;
      f.notchHz = hz;
    }
  }
  return 1;
}

IMP_EXPORT int GetEventTypeNum(const char* path) {
  const Recording* r = Open(path);
  return r != nullptr ? static_cast<int>(r->eventTypes.size()) : 0;
}

IMP_EXPORT int GetEventName(const char* path, int type, char* out, int capacity) {
  const Recording* r = Open(path);
  if (r == nullptr || type < 0 || type >= static_cast<int>(r->eventTypes.size())) return 0;
  return PutText(r->eventTypes[static_cast<std::size_t>(type)], out, capacity);
}

IMP_EXPORT int GetEventNum(const char* path, int, int16_t) {
  const Recording* r = Open(path);
  return r != nullptr ? static_cast<int>(r->events.size()) : 0;
}

IMP_EXPORT int GetEventCh(const char* path, int32_t* channel) {
  if (Open(path) == nullptr || channel == nullptr) return 0;
  *channel = 0;
  return 1;
}

// Position in samples of channel 0 (rounded down) and the event's type.
IMP_EXPORT int GetEventPos(const char* path, int, int16_t, int event, int32_t* position, int32_t* type) {
  const Recording* r = Open(path);
  if (r == nullptr || event < 0 || event >= static_cast<int>(r->events.size()) || r->hdr->edfsignals < 1) return 0;
  const auto& e = r->events[static_cast<std::size_t>(event)];
  const double hz = SamplingHz(r, 0);
  if (position != nullptr)
    *position = static_cast<int32_t>(std::floor(static_cast<double>(e.onset) / EDFLIB_TIME_DIMENSION * hz + 1e-6));
  if (type != nullptr) *type = e.type;
  return 1;
}

IMP_EXPORT int GetRawData(const char* path, int, int16_t, int channel, ImpReadRequest request, float* out) {
  const Recording* r = Open(path);
  if (!ValidChannel(r, channel) || out == nullptr) return 0;
  std::fill(out, out + request.count, 0.0f);
  const long long available = r->hdr->signalparam[channel].smp_in_file;
  if (request.first >= available) return 1;
  const int n = static_cast<int>(std::min<long long>(request.count, available - request.first));
  if (edfseek(r->handle, channel, request.first, EDFSEEK_SET) < 0) return 0;
  std::vector<double> values(static_cast<std::size_t>(n));
  if (edfread_physical_samples(r->handle, channel, n, values.data()) != n) return 0;
  for (int i = 0; i < n; ++i) out[i] = static_cast<float>(values[static_cast<std::size_t>(i)]);
  return 1;
}

// The stored 16-bit words of an EDF channel (BDF has no 16-bit words).
IMP_EXPORT int GetRawWordData(const char* path, int, int16_t, int32_t channel, int32_t first, int count,
                              uint16_t* out) {
  const Recording* r = Open(path);
  if (!ValidChannel(r, channel) || out == nullptr || first < 0 || count <= 0) return 0;
  if (GetDataType(path) != 0) return 0;
  const long long available = r->hdr->signalparam[channel].smp_in_file;
  if (first >= available) return 0;
  const int n = static_cast<int>(std::min<long long>(count, available - first));
  if (edfseek(r->handle, channel, first, EDFSEEK_SET) < 0) return 0;
  std::vector<int> values(static_cast<std::size_t>(n));
  if (edfread_digital_samples(r->handle, channel, n, values.data()) != n) return 0;
  for (int i = 0; i < n; ++i) out[i] = static_cast<uint16_t>(values[static_cast<std::size_t>(i)]);
  return 1;
}

IMP_EXPORT void ExitDLLFile(const char* path, int) {
  if (path == nullptr || g_open.path == path) CloseRecording();
}

IMP_EXPORT int GetFileProblem(const char* path, ImpFileProblem* problem) {
  if (problem == nullptr) return 0;
  const Recording* r = Open(path);
  const ImpFileProblem& p = r != nullptr ? r->problem : g_refused.problem;
  if (p.code == IMP_PROBLEM_NONE) return 0;
  *problem = p;
  return 1;
}

namespace {
// EDFlib reads samples a byte at a time. The plug-in's calls come one at a time (EDFlib keeps
// one position per open file), so the stream need not take its lock for every byte.
FILE* ReadByCaller(FILE* stream) {
  if (stream != nullptr) __fsetlocking(stream, FSETLOCKING_BYCALLER);
  return stream;
}
}  // namespace

// EDFlib's own fopen64: the file being opened gets a stream over the descriptor checked for it
// (or the view of it); nothing else is opened.
extern "C" FILE* __wrap_fopen64(const char* path, const char* mode) {
  if (g_handOver.fd < 0 || path == nullptr || g_handOver.path != path || mode == nullptr || mode[0] != 'r' ||
      std::strchr(mode, '+') != nullptr) {
    errno = EACCES;
    return nullptr;
  }
  const int fd = ::fcntl(g_handOver.fd, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return nullptr;
  FILE* stream = nullptr;
  if (g_handOver.view) {
    stream = OpenView(fd, g_handOver.look);
  } else if (::lseek(fd, 0, SEEK_SET) == 0) {
    stream = ::fdopen(fd, "rb");
  }
  if (stream == nullptr) ::close(fd);
  return ReadByCaller(stream);
}
