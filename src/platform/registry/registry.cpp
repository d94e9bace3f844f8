// SPDX-License-Identifier: MIT
// RegOpenKeyExA, RegCreateKeyExA, RegQueryValueExA, RegSetValueExA and RegCloseKey over the
// per-user store file. A handle works on a copy of the store held in memory, the session: a
// reading session is a snapshot of the file; a writing session holds the store's lock from
// the open of its first handle to the close of its last, which writes the file back when
// anything changed.
#include "platform/registry/registry.h"

#include "platform/registry/regfile_document.h"
#include "platform/registry/regfile_parse.h"
#include "platform/registry/regfile_store.h"
#include "platform/registry/regfile_write.h"
#include "platform/registry/registry_failures.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

// Carries registry calls through to the store file by way of sessions, in-memory copies that
// handles point to. The open calls get a session from openWriteSession or openReadSession and wrap
// it in a handle with handOut; queries and sets work on the session's document; RegCloseKey counts
// handles down and lets closeWriteSession save. At most one writing session exists at a time, and
// while it does, new handles of either kind join it. The list of open handles, the writing session
// and the handle counts are guarded by one mutex, which the entry points take before they touch
// them.
struct StoreSession {
    RegfileStorePaths paths;
    RegfileDocument document;
    bool writable = false;
    bool changed = false;
    int lockFd = -1;
    int handleCount = 0;
};

// What an HKEY points to. The path is the full one from the root name down, and access is what the
// caller asked for at the open, checked again at each query or set.
struct RegistryKey {
    std::shared_ptr<StoreSession> session;
    std::string path;
    REGSAM access = 0;
};

namespace {
constexpr const char* currentUserRootName = "HKEY_CURRENT_USER";

// The registry of this process: the open handles, and the writing session they share.
struct RegistryState {
    std::mutex mutex;
    std::vector<RegistryKey*> openKeys;
    std::shared_ptr<StoreSession> writeSession;
};

// Only the address of this object matters: it is the value of HKEY_CURRENT_USER. It has no session
// and is not in openKeys, so querying or setting a value directly on the root gives
// ERROR_INVALID_HANDLE.
RegistryKey currentUserRoot;
RegistryState registry;

// Compares pointers without following them, so a handle that was already closed can be looked up
// before anything reads through it. The caller holds registry.mutex.
bool isOpenKey(HKEY key) {
    return std::find(registry.openKeys.begin(), registry.openKeys.end(), key) !=
           registry.openKeys.end();
}

// Control characters would break the line a name is written on.
bool isWritableName(const char* name) {
    for (const char* c = name; *c != '\0'; ++c) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed, and UTF-8
        // names would be refused. An empty name passes, as it names the default value.
        if (static_cast<unsigned char>(*c) < 0x20 || *c == 0x7F)
            return false;
    }
    return true;
}

// The full path of a subkey of HKEY_CURRENT_USER: no empty parts, nothing that would break a
// section line.
bool fullKeyPath(LPCSTR subKey, std::string& path) {
    // The path is set only on success: Software\App becomes HKEY_CURRENT_USER\Software\App, while
    // \App, App\, a\\b and a]b are refused.
    if (subKey == nullptr || *subKey == '\0' || !isWritableName(subKey))
        return false;
    std::string_view sub(subKey);
    if (sub.front() == '\\' || sub.back() == '\\' || sub.find("\\\\") != std::string_view::npos ||
        sub.find_first_of("[]") != std::string_view::npos)
        return false;
    path = std::string(currentUserRootName) + "\\" + subKey;
    return true;
}

// Joins the open writing session or begins one by checking the owner, locking, reading and
// parsing, in that order. The session is put in the registry only at the end, so a failure on the
// way leaves no half-open session behind. The caller holds registry.mutex, also during the wait
// for the lock.
LSTATUS openWriteSession(std::shared_ptr<StoreSession>& session) {
    if (registry.writeSession) {
        session = registry.writeSession;
        return ERROR_SUCCESS;
    }
    std::optional<RegfileStorePaths> paths = regfileStorePaths();
    if (!paths)
        return regfileWriteFailed(ERROR_PATH_NOT_FOUND, std::nullopt,
                                  "neither XDG_CONFIG_HOME nor a home folder is known");
    const std::string& file = paths->file;
    std::string foreign = regfileForeignOwner(*paths);
    if (!foreign.empty())
        return regfileWriteFailed(ERROR_ACCESS_DENIED, file, foreign);
    auto opened = std::make_shared<StoreSession>();
    opened->paths = *paths;
    opened->writable = true;
    RegfileLock lock = regfileLockStore(opened->paths);
    if (lock.status != RegfileLockStatus::Locked)
        return regfileWriteFailed(lock.status == RegfileLockStatus::Busy ? ERROR_SHARING_VIOLATION
                                                                         : ERROR_ACCESS_DENIED,
                                  file, lock.failure);
    opened->lockFd = lock.fd;
    // Read only once the lock is held: a copy read earlier could miss another process's write and
    // then overwrite it at the close.
    RegfileContent content = regfileReadStore(opened->paths);
    if (content.status == RegfileReadStatus::Unreadable) {
        // No session owns the lock yet, so it has to be released by hand here.
        regfileUnlockStore(opened->lockFd);
        return regfileWriteFailed(ERROR_CANTREAD, file, content.failure);
    }
    // A missing store is no failure: its bytes are empty, and the document starts from them.
    opened->document = regfileParseTakingBytes(std::move(content.bytes));
    registry.writeSession = opened;
    session = opened;
    return ERROR_SUCCESS;
}

// Takes no lock, since a writer replaces the file by a rename. The new session is not put in the
// registry, so each such open reads the file afresh and has its own snapshot. Failures are only
// returned, not reported as failed writes.
LSTATUS openReadSession(std::shared_ptr<StoreSession>& session) {
    // A reader that joins the writing session sees its unsaved changes, and its handle also delays
    // the save and the unlocking until it is closed.
    if (registry.writeSession) {
        session = registry.writeSession;
        return ERROR_SUCCESS;
    }
    std::optional<RegfileStorePaths> paths = regfileStorePaths();
    if (!paths)
        return ERROR_FILE_NOT_FOUND;
    RegfileContent content = regfileReadStore(*paths);
    if (content.status == RegfileReadStatus::Missing)
        return ERROR_FILE_NOT_FOUND;
    if (content.status == RegfileReadStatus::Unreadable)
        return ERROR_CANTREAD;
    session = std::make_shared<StoreSession>();
    session->paths = *paths;
    session->document = regfileParseTakingBytes(std::move(content.bytes));
    return ERROR_SUCCESS;
}

// Ends a writing session: saves the document when it changed, then releases the lock.
LSTATUS closeWriteSession(StoreSession& session) {
    // The file is replaced while the lock is still held, so that no other process can read the old
    // store and write in between. An unchanged session leaves the file alone.
    const std::string failure =
        session.changed ? regfileReplaceStore(session.paths, regfileWrite(session.document)) : "";
    regfileUnlockStore(session.lockFd);
    session.lockFd = -1;
    // The registry lets go of the session even when the save failed, so the next open for writing
    // starts again from the file. The caller's own shared_ptr keeps the session alive through the
    // lines below.
    registry.writeSession.reset();
    if (!failure.empty())
        return regfileWriteFailed(ERROR_CANTWRITE, session.paths.file, failure);
    if (session.changed)
        regfileSyncStoreFolder(session.paths);
    regfileWriteSucceeded();
    return ERROR_SUCCESS;
}

// A new handle on the key in an open session.
LSTATUS handOut(std::shared_ptr<StoreSession> session, std::string path, REGSAM access,
                PHKEY result) {
    auto* key = new RegistryKey{session, std::move(path), access};
    // Each handle counted here is counted down once in RegCloseKey; the save depends on the two
    // staying in step.
    ++session->handleCount;
    registry.openKeys.push_back(key);
    *result = key;
    return ERROR_SUCCESS;
}

// Closes again a session that was opened for a key it did not hold, and got no handle.
void dropUnusedSession(StoreSession& session) {
    // A joined session has other handles, so its count is above zero and it stays open. Without
    // this step a failed open would keep the store locked with no handle left to close.
    if (session.handleCount == 0 && session.writable)
        closeWriteSession(session);
}
} // namespace

const HKEY HKEY_CURRENT_USER = &currentUserRoot;

LSTATUS RegOpenKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD ulOptions, REGSAM samDesired,
                      PHKEY phkResult) {
    std::string path;
    if (hKey != HKEY_CURRENT_USER)
        return ERROR_INVALID_HANDLE;
    if (ulOptions != 0 || phkResult == nullptr || !fullKeyPath(lpSubKey, path))
        return ERROR_INVALID_PARAMETER;
    std::lock_guard<std::mutex> guard(registry.mutex);
    std::shared_ptr<StoreSession> session;
    // KEY_SET_VALUE alone decides: an open with KEY_CREATE_SUB_KEY but without it gets a reading
    // session.
    LSTATUS status =
        (samDesired & KEY_SET_VALUE) != 0 ? openWriteSession(session) : openReadSession(session);
    if (status != ERROR_SUCCESS)
        return status;
    if (!regfileHasKey(session->document, path)) {
        dropUnusedSession(*session);
        return ERROR_FILE_NOT_FOUND;
    }
    return handOut(std::move(session), std::move(path), samDesired, phkResult);
}

LSTATUS RegCreateKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD Reserved, LPSTR lpClass, DWORD dwOptions,
                        REGSAM samDesired, LPSECURITY_ATTRIBUTES lpSecurityAttributes,
                        PHKEY phkResult, LPDWORD lpdwDisposition) {
    std::string path;
    if (hKey != HKEY_CURRENT_USER)
        return ERROR_INVALID_HANDLE;
    if (Reserved != 0 || (lpClass != nullptr && *lpClass != '\0') ||
        dwOptions != REG_OPTION_NON_VOLATILE || lpSecurityAttributes != nullptr ||
        phkResult == nullptr || !fullKeyPath(lpSubKey, path))
        return ERROR_INVALID_PARAMETER;
    std::lock_guard<std::mutex> guard(registry.mutex);
    std::shared_ptr<StoreSession> session;
    // A writing session is used whatever samDesired says, because the key may have to be added.
    // Even a handle asked for with KEY_READ therefore holds the lock until it is closed.
    LSTATUS status = openWriteSession(session);
    if (status != ERROR_SUCCESS)
        return status;
    bool existed = regfileHasKey(session->document, path);
    if (!existed) {
        regfileAddKey(session->document, path);
        // Set only for a new key, so opening an existing one and closing it again does not rewrite
        // the file.
        session->changed = true;
    }
    if (lpdwDisposition != nullptr)
        *lpdwDisposition = existed ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
    return handOut(std::move(session), std::move(path), samDesired, phkResult);
}

LSTATUS RegQueryValueExA(HKEY hKey, LPCSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType,
                         LPBYTE lpData, LPDWORD lpcbData) {
    if (lpReserved != nullptr || (lpData != nullptr && lpcbData == nullptr))
        return ERROR_INVALID_PARAMETER;
    std::lock_guard<std::mutex> guard(registry.mutex);
    if (!isOpenKey(hKey))
        return ERROR_INVALID_HANDLE;
    if ((hKey->access & KEY_QUERY_VALUE) == 0)
        return ERROR_ACCESS_DENIED;
    // A null name is looked up as the empty one, the default value. The result points into the
    // session's document, so the mutex must stay held until the data is copied.
    const RegfileValue* value = regfileFindValue(hKey->session->document, hKey->path,
                                                 lpValueName != nullptr ? lpValueName : "");
    if (value == nullptr)
        return ERROR_FILE_NOT_FOUND;
    auto size = static_cast<DWORD>(value->data.size());
    if (lpType != nullptr)
        *lpType = value->type;
    if (lpcbData == nullptr)
        return ERROR_SUCCESS;
    // For a 4-byte value, a 2-byte buffer gives ERROR_MORE_DATA and the size 4, with the type
    // already stored. A null lpData skips this and gets ERROR_SUCCESS with the size 4.
    if (lpData != nullptr && size > *lpcbData) {
        *lpcbData = size;
        return ERROR_MORE_DATA;
    }
    if (lpData != nullptr && size > 0)
        std::memcpy(lpData, value->data.data(), size);
    *lpcbData = size;
    return ERROR_SUCCESS;
}

LSTATUS RegSetValueExA(HKEY hKey, LPCSTR lpValueName, DWORD Reserved, DWORD dwType,
                       const BYTE* lpData, DWORD cbData) {
    const char* name = lpValueName != nullptr ? lpValueName : "";
    if (Reserved != 0 || (lpData == nullptr && cbData != 0) || !isWritableName(name))
        return ERROR_INVALID_PARAMETER;
    std::lock_guard<std::mutex> guard(registry.mutex);
    if (!isOpenKey(hKey))
        return ERROR_INVALID_HANDLE;
    // A handle needs the right itself: one created with KEY_READ is refused although its session
    // is writable.
    if ((hKey->access & KEY_SET_VALUE) == 0 || !hKey->session->writable)
        return ERROR_ACCESS_DENIED;
    RegfileValue value;
    value.name = name;
    value.type = dwType;
    // The bytes are kept as given, with no NUL added. REG_SZ data passed without its final NUL is
    // therefore saved in the hex form.
    if (cbData > 0)
        value.data.assign(lpData, lpData + cbData);
    // Only the copy in memory changes here; a failure to save it shows up at the last RegCloseKey.
    if (regfileSetValue(hKey->session->document, hKey->path, std::move(value)))
        hKey->session->changed = true;
    return ERROR_SUCCESS;
}

LSTATUS RegCloseKey(HKEY hKey) {
    if (hKey == HKEY_CURRENT_USER)
        return ERROR_SUCCESS;
    std::lock_guard<std::mutex> guard(registry.mutex);
    auto found = std::find(registry.openKeys.begin(), registry.openKeys.end(), hKey);
    if (found == registry.openKeys.end())
        return ERROR_INVALID_HANDLE;
    registry.openKeys.erase(found);
    // The session is moved out before the key is deleted, as the count and the save below still
    // need it.
    std::shared_ptr<StoreSession> session = std::move(hKey->session);
    delete hKey;
    // A reading session has nothing to save and is freed with its last reference.
    if (--session->handleCount > 0 || !session->writable)
        return ERROR_SUCCESS;
    return closeWriteSession(*session);
}
