// SPDX-License-Identifier: MIT
// Folders of a test's own that refuse writes as a user's folder can: read-only, or on a full
// file system. As root, which writes whatever a folder's mode says, both are mounts over the
// folder in a mount namespace of the calling thread's own, so that nothing outside the test
// sees them; each is undone at the end.
#pragma once

#include <string>

// Makes folder (which exists) read-only: a read-only bind mount of it over itself for root, mode
// 0500 for anyone else.
class ReadOnlyFolder {
  public:
    explicit ReadOnlyFolder(const std::string& folder);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
    // Empty when the folder is read-only, else why not.
    const std::string& failure() const { return why; }

  private:
    std::string path;
    bool mounted = false;
    std::string why;
};

// Mounts a small file system over folder (which exists, and is empty) and fills it once
// fill() is called; root only.
class FullFolder {
  public:
    explicit FullFolder(const std::string& folder);
    ~FullFolder();
    FullFolder(const FullFolder&) = delete;
    FullFolder& operator=(const FullFolder&) = delete;
    // Empty when the file system is there, else why not (for a skip's message).
    const std::string& failure() const { return why; }
    // Takes every free byte with a file of its own.
    void fill() const;

  private:
    std::string path;
    bool mounted = false;
    std::string why;
};
