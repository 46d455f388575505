// Turns the save table into the bytes of the save file: one object graph whose
// root is a LocalDataManager+SerializableData with the string arrays Keys and
// Values. Called by SaveStore::Save. The record sequence and the id numbering are
// fixed (ids from 5 in writing order, keys first); a value object that was already
// written becomes a reference to it.
#pragma once
#include <string>

#include "game/save/SaveTable.h"

// The code library named in the file's library record.
inline constexpr const char* kSaveLibraryName = "Driftline, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
inline constexpr const char* kSaveClassName = "LocalDataManager+SerializableData";

std::string WriteSaveGraph(const SaveTable& table);
