/*
 * Turns a GameState into its enumerator's name; a value outside the enum, such as 7, matches no
 * case and gives "Unknown".
 */
#include "game/core/GameState.h"

const char* GameStateName(GameState state) {
    switch (state) {
        case GameState::MainMenu: return "MainMenu";
        case GameState::ReadyToPlay: return "ReadyToPlay";
        case GameState::Playing: return "Playing";
        case GameState::Failed: return "Failed";
        case GameState::StageSuccess: return "StageSuccess";
        case GameState::Success: return "Success";
        case GameState::Garage: return "Garage";
    }
    return "Unknown";
}
