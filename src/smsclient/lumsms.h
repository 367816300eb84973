// The exported interface of libLumsms.so, the SMS gateway client.
//
// Callers load the library by name and bind these functions with dlsym (or
// QLibrary::resolve); the declarations here give the types to bind them as.
// Texts are NUL-terminated 8-bit strings in the ANSI code page (GBK); every
// function returns a 32-bit signed result, negative on failure:
//   -200        a required argument is NULL (nothing is sent)
//   -(100 + c)  the SOAP engine reported error c (1 Client fault, 2 Server
//               fault, 3 unexpected response element, 5 malformed XML,
//               15 out of memory, 21 connection failed, ...)
//   -99         the answer ended early or did not come in time: the gateway
//               stalled 60 seconds, or the whole call took 90
//               (LUMSMS_IO_TIMEOUT and LUMSMS_CALL_TIMEOUT of the build)
//   -1          getBalance only: the answer holds no remainFee element
// A text result is copied into the caller's buffer *out, which must hold
// LUMSMS_TEXT_BUFFER_SIZE bytes; a longer answer is cut at a character
// boundary. Nothing is written to *out on failure.
#ifndef LUMSMS_H
#define LUMSMS_H

#include <stdint.h>

#define LUMSMS_TEXT_BUFFER_SIZE 2048

#ifdef __cplusplus
extern "C" {
#endif

#define LUMSMS_API __attribute__((visibility("default")))

LUMSMS_API int32_t setWebService(const char* url);
LUMSMS_API int32_t setProxy(const char* host, int32_t port, const char* user, const char* password);
LUMSMS_API int32_t releaseAll(void);

LUMSMS_API int32_t validateUser(const char* account, const char* password);
LUMSMS_API int32_t modifyPassword(const char* account, const char* oldPassword,
                                  const char* newPassword);
LUMSMS_API int32_t sendMessage(const char* account, const char* password, const char* destmobile,
                               const char* msgText);
LUMSMS_API int32_t sendBatchMessage(const char* account, const char* password,
                                    const char* destmobile, const char* msgText);
LUMSMS_API int32_t sendTimelyMessage(const char* account, const char* password,
                                     const char* sendDateTime, const char* destmobile,
                                     const char* msgText);
LUMSMS_API int32_t getUserInfo(const char* account, const char* password, char** out);
LUMSMS_API int32_t getReceipt(const char* account, const char* password, const char* taskId,
                              char** out);
LUMSMS_API int32_t getReceivedMsg(const char* account, const char* password, int32_t param,
                                  char** out);
LUMSMS_API int32_t getTimelySendStatus(const char* account, const char* password,
                                       const char* datetime_from, const char* datetime_to,
                                       char** out);
LUMSMS_API int32_t getBalance(const char* account, const char* password);

#ifdef __cplusplus
}
#endif

#endif
