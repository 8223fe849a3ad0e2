#pragma once
// The calls between the program and an import plug-in ("RXQD_IMP_<name>.so" beside the
// program). Every export has C linkage and is bound by its name at the moment of use. Texts go
// in as zero-terminated UTF-8 and come back in the caller's buffers with their capacities; a
// result of 0 means failure unless said otherwise. Plain C so that a plug-in needs nothing else.
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define IMP_TEXT_CAPACITY 256      /* buffer given for a filter, version or other long text */
#define IMP_NAME_CAPACITY 64       /* buffer per channel name, unit, subject field or event name */

/* One channel's calibration as GetCalInfo fills it. */
typedef struct ImpCalRecord {
  uint16_t calFlag;
  double topValue;
  double bottomValue;
  uint16_t topSample;
  uint16_t bottomSample;
  double fullScale;
  char unit[IMP_NAME_CAPACITY];
} ImpCalRecord;

/* One channel's filters as GetFilterInfo fills it; zeroed by the program before the call.
   Kind 1 means the filter is on. */
typedef struct ImpFilterRecord {
  uint16_t lowPresent;
  uint16_t lowKind;
  double lowHz;
  uint16_t highPresent;
  uint16_t highKind;
  double highHz;
  uint16_t notchPresent;
  uint16_t notchOn;
  double notchHz;
} ImpFilterRecord;

/* Subject data of GetSubjectInfo. The program empties the texts, sets gender to 65535 (-1)
   and the numbers to 0 before the call. */
typedef struct ImpSubjectInfoV1 {
  char subjectId[IMP_NAME_CAPACITY];
  char subjectIdSub[IMP_NAME_CAPACITY];
  char name[IMP_NAME_CAPACITY];
  char romanName[IMP_NAME_CAPACITY];
  char birthDay[IMP_NAME_CAPACITY];
  int16_t gender;
  int16_t ageYears;
  int16_t ageMonths;
  uint32_t heightTenthCm;
  uint32_t weightGrams;
  char date[IMP_NAME_CAPACITY];
  char testNo[IMP_NAME_CAPACITY];
  char observer[IMP_NAME_CAPACITY];
  char consul[IMP_NAME_CAPACITY];
  char outOrIn[IMP_NAME_CAPACITY];
} ImpSubjectInfoV1;

/* A sample range read by GetRawData, passed by value (64 bytes), with the channel's
   calibration as the program holds it (a plug-in may ignore it and give physical values). */
typedef struct ImpReadRequest {
  uint32_t first;       /* first sample index */
  uint32_t count;       /* samples to read */
  uint16_t calMode;     /* calibration number chosen with the montage */
  uint16_t calFlag;
  uint16_t topSample;
  uint16_t bottomSample;
  double topValue;
  double bottomValue;
  double fullScale;
  uint8_t reserved[24];
} ImpReadRequest;

/* What is wrong with a file, as GetFileProblem tells it (an optional export: a plug-in without
   it, or one that answers 0, leaves the program to its general message). A plug-in that refused
   a file says why; one that accepted a file but reads only part of it says what it left out,
   with `accepted` set. The program words the message in the user's language from the code. */
#define IMP_PROBLEM_NONE 0
#define IMP_PROBLEM_NOT_THIS_FORMAT 1      /* not a file of the plug-in's format at all */
#define IMP_PROBLEM_CUT_SHORT 2            /* stated: records the header gives; found: whole records held */
#define IMP_PROBLEM_EXTRA_BYTES 3          /* stated: records the header gives; found: bytes after the last */
#define IMP_PROBLEM_COUNT_MISSING 4        /* the header gives no record count; found: whole records held */
#define IMP_PROBLEM_HEADER_CUT_SHORT 5     /* stated: header bytes; found: bytes in the file */
#define IMP_PROBLEM_HEADER_LENGTH 6        /* stated: header bytes given; found: bytes the signal count needs */
#define IMP_PROBLEM_DIGITAL_RANGE 7        /* signal, name; stated: digital minimum; found: digital maximum */
#define IMP_PROBLEM_PHYSICAL_RANGE 8       /* signal, name; stated: physical minimum = maximum (rounded) */
#define IMP_PROBLEM_SAMPLES_PER_RECORD 9   /* signal, name; stated: samples per record given */
#define IMP_PROBLEM_ZERO_DURATION 10       /* the data records last 0 s */
#define IMP_PROBLEM_DISCONTINUOUS 11       /* records with gaps between them (not supported) */
#define IMP_PROBLEM_HEADER_FIELD 12        /* name: the header field that cannot be read */
#define IMP_PROBLEM_READER_ERROR 13        /* stated: the reader's own error code */

typedef struct ImpFileProblem {
  int32_t code;                    /* IMP_PROBLEM_... */
  int32_t accepted;                /* 1: the file is read all the same, without what is told */
  int32_t signal;                  /* 1-based signal of the file concerned, 0 for none */
  int32_t reserved;
  int64_t stated;
  int64_t found;
  char name[IMP_NAME_CAPACITY];    /* the signal's label or the header field's name */
} ImpFileProblem;

/* Start time: year, month, day of week, day, hour, minute, second, millisecond. */
typedef uint16_t ImpStartTime[8];

typedef int (*ImpGetFileFilter)(char* out, int capacity);
typedef int (*ImpGetDLLVersion)(char* out, int capacity);
typedef int (*ImpGetStructVersion)(void);
typedef int (*ImpCheckFileType)(const char* path);
typedef int (*ImpGetDLLFileInfo)(const char* path);
typedef int (*ImpSelectMontCal)(const char* path, int16_t* montage, int16_t* calibration);
typedef int (*ImpGetChNum)(const char* path, int16_t montage);
typedef int (*ImpGetDataType)(const char* path);
typedef int (*ImpGetSampling)(const char* path, int16_t montage, int channel, double* rate);
typedef int (*ImpGetDataNum)(const char* path, int zero, int16_t montage, int channel, uint32_t* count);
typedef int (*ImpGetActualTime)(const char* path, int zero, int16_t montage, int zero2, uint16_t* time8);
/* labels and texts: 10 buffers of itemCapacity bytes each, one after the other. */
typedef int (*ImpGetSubjectInfo2)(const char* path, char* name, int nameCapacity, int16_t* gender,
                                  int16_t* ageYears, int16_t* ageMonths, char* labels, char* texts,
                                  int itemCapacity);
typedef int (*ImpGetSubjectInfo)(const char* path, ImpSubjectInfoV1* info);
/* The user's language by its Windows language id (1033 English, 1041 Japanese), told before the
   subject is asked for (an optional export): the labels a plug-in makes itself, such as the item
   labels of GetSubjectInfo2, are worded in it. */
typedef void (*ImpSetUserLanguage)(int32_t languageId);
typedef int (*ImpGetCalInfo)(const char* path, int16_t montage, int16_t calibration, ImpCalRecord* records);
typedef int (*ImpGetCalUnitPerCm)(const char* path, int16_t montage, int channel, double* unitsPerCm);
/* names: one buffer of nameCapacity bytes per channel, one after the other. */
typedef int (*ImpGetChName)(const char* path, int16_t montage, char* names, int nameCapacity);
typedef int (*ImpGetChNegativeUpper)(const char* path, int16_t montage, int all, int16_t* flags);
typedef int (*ImpGetFilterInfo)(const char* path, int16_t montage, int all, ImpFilterRecord* records);
typedef int (*ImpGetEventTypeNum)(const char* path);
typedef int (*ImpGetEventName)(const char* path, int type, char* out, int capacity);
typedef int (*ImpGetEventNum)(const char* path, int zero, int16_t montage);
typedef int (*ImpGetEventCh)(const char* path, int32_t* channel);
/* position in samples of channel 0 and the event's type */
typedef int (*ImpGetEventPos)(const char* path, int zero, int16_t montage, int event, int32_t* position,
                              int32_t* type);
typedef int (*ImpGetRawData)(const char* path, int zero, int16_t montage, int channel, ImpReadRequest request,
                             float* out);
typedef int (*ImpGetRawWordData)(const char* path, int zero, int16_t montage, int32_t channel, int32_t first,
                                 int count, uint16_t* out);
typedef void (*ImpExitDLLFile)(const char* path, int zero);
/* 1 and the problem filled when the plug-in refused the file or reads only part of it; else 0. */
typedef int (*ImpGetFileProblem)(const char* path, ImpFileProblem* problem);

#ifdef __cplusplus
}
static_assert(sizeof(ImpReadRequest) == 64, "the read request goes by value as 64 bytes");
static_assert(sizeof(ImpFileProblem) == 32 + IMP_NAME_CAPACITY, "the problem record has no padding");
#endif
