/*
 * Gives icons compile-time names, so that drawing code spells a constant instead of a bare string.
 * A constant holds the key under which `IconLibrary` looks up the markup; handed to `Icon` it
 * becomes a QString, and the library parses the path on the first request and keeps it. Some names
 * repeat the key in camel case, others are the app's own word for it, so name and key can differ.
 * `all` gathers the constants for code that walks the set.
 */
#pragma once

#include <QLatin1StringView>

#include <array>

namespace vto {

// The icons the app draws, by their key in the Lucide set (`Icon`, `IconLibrary`).
namespace Icons {
// The text has to match a key of the markup table exactly, case and hyphens included. A misspelt
// key still compiles; the library then returns an empty path and `Icon::paint` returns without
// drawing. `inline` makes each constant one object across all the files that include it, and the
// view just points at its literal, so it allocates nothing and stays valid for the whole run.
inline constexpr QLatin1StringView dashboard{"layout-dashboard"};
// The library sees the key and not the name: renaming the constant touches its callers, while
// changing the text changes the drawing for all of them.
inline constexpr QLatin1StringView leads{"users"};
inline constexpr QLatin1StringView rampup{"flame"};
inline constexpr QLatin1StringView campaigns{"send"};
inline constexpr QLatin1StringView inbox{"inbox"};
// Has the same key as `mail` further down. They are separate constants, so giving one of them
// another key leaves the other's drawing alone. While they agree, the library parses the icon once
// for both, since it caches by key.
inline constexpr QLatin1StringView accounts{"mail"};
// Equal in value to `mailPlus`, so code that holds just the key cannot tell which of the two names
// it came from.
inline constexpr QLatin1StringView inboxSetup{"mail-plus"};
// Not interchangeable with `settings2`, whose key "settings-2" is a table entry of its own.
inline constexpr QLatin1StringView settings{"settings"};
inline constexpr QLatin1StringView circleHelp{"circle-help"};
inline constexpr QLatin1StringView search{"search"};
// Looked up as one entry of its own, not put together from `chevronUp` and `chevronDown`.
inline constexpr QLatin1StringView chevronsUpDown{"chevrons-up-down"};
inline constexpr QLatin1StringView chevronDown{"chevron-down"};
// Each direction has its own key because `Icon::paint` neither mirrors nor turns a path. A caller
// whose arrow follows a state, such as a section opening, picks `chevronRight` or `chevronDown`
// itself.
inline constexpr QLatin1StringView chevronRight{"chevron-right"};
inline constexpr QLatin1StringView chevronLeft{"chevron-left"};
inline constexpr QLatin1StringView chevronUp{"chevron-up"};
inline constexpr QLatin1StringView check{"check"};
inline constexpr QLatin1StringView plus{"plus"};
// `pause`, `close` and `link` are also the names of POSIX functions. Writing `Icons::pause` keeps
// them apart; a using-directive for this namespace at file scope can make the bare name ambiguous
// where unistd.h is included.
inline constexpr QLatin1StringView pause{"pause"};
inline constexpr QLatin1StringView play{"play"};
inline constexpr QLatin1StringView ellipsis{"ellipsis"};
inline constexpr QLatin1StringView archive{"archive"};
inline constexpr QLatin1StringView archiveRestore{"archive-restore"};
inline constexpr QLatin1StringView reply{"reply"};
inline constexpr QLatin1StringView logOut{"log-out"};
// The key names a side, "panel-left-close", which the constant's name drops. The same holds for
// `panelOpen`.
inline constexpr QLatin1StringView panelClose{"panel-left-close"};
inline constexpr QLatin1StringView panelOpen{"panel-left-open"};
inline constexpr QLatin1StringView sun{"sun"};
inline constexpr QLatin1StringView moon{"moon"};
inline constexpr QLatin1StringView monitor{"monitor"};
// The key is the single letter x, so a text search for the word close finds the constant and not
// the table entry. `circleX` has a separate key.
inline constexpr QLatin1StringView close{"x"};
inline constexpr QLatin1StringView arrowUpRight{"arrow-up-right"};
inline constexpr QLatin1StringView arrowLeftRight{"arrow-left-right"};
inline constexpr QLatin1StringView arrowDownLeft{"arrow-down-left"};
inline constexpr QLatin1StringView chart{"chart-column"};
// This name and the three after it tell the use and not the drawing, so the key is the place to
// see which icon appears.
inline constexpr QLatin1StringView deliverability{"heart-pulse"};
inline constexpr QLatin1StringView reviewDrafts{"clipboard-check"};
inline constexpr QLatin1StringView learned{"graduation-cap"};
// Shares its key with `history`: all[37] and all[113] hold the same text. With the two mail pairs,
// a set built from the 123 elements of `all` ends up with 120 keys.
inline constexpr QLatin1StringView draftHistory{"history"};
// The ending "cw" is part of the key. `undo` ends in "ccw" but starts with "rotate", so neither
// key can be derived from the other by swapping the ending.
inline constexpr QLatin1StringView refresh{"refresh-cw"};
inline constexpr QLatin1StringView sparkles{"sparkles"};
inline constexpr QLatin1StringView clock{"clock"};
inline constexpr QLatin1StringView forward{"forward"};
inline constexpr QLatin1StringView info{"info"};
// The short name stands for the triangle; the round one is `circleAlert`.
inline constexpr QLatin1StringView alert{"triangle-alert"};
inline constexpr QLatin1StringView offline{"wifi-off"};
inline constexpr QLatin1StringView keyboard{"keyboard"};
// By its key this is the counterpart of `link2` ("link-2"), not of `link`. A control that switches
// between linked and unlinked stays within one family of keys by using `link2` with it.
inline constexpr QLatin1StringView linkOff{"link-2-off"};
// Not the singular of `leads` by key: that one is "users", without the "-round" ending.
inline constexpr QLatin1StringView user{"user-round"};
inline constexpr QLatin1StringView lock{"lock"};
inline constexpr QLatin1StringView lockOpen{"lock-open"};
inline constexpr QLatin1StringView coins{"coins"};
// A number at the end of a key, as here and in "building-2" or "columns-3", belongs to the icon's
// name and has nothing to do with its size, which is given to `Icon`.
inline constexpr QLatin1StringView trash{"trash-2"};
inline constexpr QLatin1StringView copy{"copy"};
inline constexpr QLatin1StringView pencil{"pencil"};
inline constexpr QLatin1StringView download{"download"};
inline constexpr QLatin1StringView link{"link"};
inline constexpr QLatin1StringView undo{"rotate-ccw"};
inline constexpr QLatin1StringView ban{"ban"};
inline constexpr QLatin1StringView folderInput{"folder-input"};
// The related `funnelX` keeps the key's word while this one does not, so look for both words when
// changing either.
inline constexpr QLatin1StringView filter{"funnel"};
inline constexpr QLatin1StringView tag{"tag"};
inline constexpr QLatin1StringView key{"key-round"};
inline constexpr QLatin1StringView globe{"globe"};
inline constexpr QLatin1StringView settings2{"settings-2"};
inline constexpr QLatin1StringView eye{"eye"};
inline constexpr QLatin1StringView bell{"bell"};
inline constexpr QLatin1StringView circleCheck{"circle-check"};
inline constexpr QLatin1StringView circleAlert{"circle-alert"};
// `Icon::paint` takes no angle and draws this at rest. To spin it, a caller rotates the painter
// about the centre of the frame, which is also the centre of the icon's square.
inline constexpr QLatin1StringView loader{"loader-circle"};
inline constexpr QLatin1StringView arrowLeft{"arrow-left"};
inline constexpr QLatin1StringView arrowRight{"arrow-right"};
inline constexpr QLatin1StringView externalLink{"external-link"};
inline constexpr QLatin1StringView minus{"minus"};
inline constexpr QLatin1StringView building{"building-2"};
// The key fixes one position of the toggle, and `all` has no constant for the opposite one.
inline constexpr QLatin1StringView toggle{"toggle-right"};
inline constexpr QLatin1StringView upload{"upload"};
inline constexpr QLatin1StringView calendar{"calendar"};
inline constexpr QLatin1StringView list{"list"};
inline constexpr QLatin1StringView kanban{"kanban"};
inline constexpr QLatin1StringView mailOpen{"mail-open"};
inline constexpr QLatin1StringView mailCheck{"mail-check"};
inline constexpr QLatin1StringView atSign{"at-sign"};
// The check mark is part of this key, though the name does not mention it.
inline constexpr QLatin1StringView shield{"shield-check"};
inline constexpr QLatin1StringView zap{"zap"};
inline constexpr QLatin1StringView rocket{"rocket"};
inline constexpr QLatin1StringView gitBranch{"git-branch"};
inline constexpr QLatin1StringView flag{"flag"};
inline constexpr QLatin1StringView type{"type"};
inline constexpr QLatin1StringView braces{"braces"};
inline constexpr QLatin1StringView wand{"wand-sparkles"};
inline constexpr QLatin1StringView shuffle{"shuffle"};
inline constexpr QLatin1StringView listOrdered{"list-ordered"};
inline constexpr QLatin1StringView link2{"link-2"};
inline constexpr QLatin1StringView cornerDownRight{"corner-down-right"};
inline constexpr QLatin1StringView bold{"bold"};
inline constexpr QLatin1StringView italic{"italic"};
// A QHash keyed by these values holds one entry for `mail` and `accounts` together, and the later
// insert replaces the earlier one.
inline constexpr QLatin1StringView mail{"mail"};
inline constexpr QLatin1StringView mailPlus{"mail-plus"};
inline constexpr QLatin1StringView activity{"activity"};
inline constexpr QLatin1StringView trendingUp{"trending-up"};
inline constexpr QLatin1StringView hash{"hash"};
inline constexpr QLatin1StringView command{"command"};
// By its key the mirror image of `cornerDownRight`, although the two names do not show it.
inline constexpr QLatin1StringView enter{"corner-down-left"};
inline constexpr QLatin1StringView arrowDown{"arrow-down"};
inline constexpr QLatin1StringView arrowUp{"arrow-up"};
inline constexpr QLatin1StringView briefcase{"briefcase"};
inline constexpr QLatin1StringView cpu{"cpu"};
inline constexpr QLatin1StringView factory{"factory"};
inline constexpr QLatin1StringView mapPin{"map-pin"};
inline constexpr QLatin1StringView listChecks{"list-checks"};
inline constexpr QLatin1StringView slidersHorizontal{"sliders-horizontal"};
inline constexpr QLatin1StringView columns{"columns-3"};
inline constexpr QLatin1StringView layers{"layers"};
inline constexpr QLatin1StringView history{"history"};
inline constexpr QLatin1StringView listPlus{"list-plus"};
inline constexpr QLatin1StringView fileSpreadsheet{"file-spreadsheet"};
inline constexpr QLatin1StringView circleX{"circle-x"};
inline constexpr QLatin1StringView folderOpen{"folder-open"};
inline constexpr QLatin1StringView funnelX{"funnel-x"};
inline constexpr QLatin1StringView phone{"phone"};
inline constexpr QLatin1StringView linkedin{"linkedin"};
inline constexpr QLatin1StringView instagram{"instagram"};
// A constant added after this one also has to go into `all`, with the count of 123 raised. Listing
// it without raising the count does not compile, as there are then more initializers than
// elements. Raising the count alone does compile and leaves a default-constructed view at the end.
// Doing neither compiles too, and a walk over `all` then passes the new icon by.
inline constexpr QLatin1StringView bookmark{"bookmark"};

// Every constant above, in order (three pairs share a key).
inline constexpr std::array<QLatin1StringView, 123> all{dashboard,
                                                        leads,
                                                        rampup,
                                                        campaigns,
                                                        inbox,
                                                        accounts,
                                                        inboxSetup,
                                                        settings,
                                                        circleHelp,
                                                        search,
                                                        chevronsUpDown,
                                                        chevronDown,
                                                        chevronRight,
                                                        chevronLeft,
                                                        chevronUp,
                                                        check,
                                                        plus,
                                                        pause,
                                                        play,
                                                        ellipsis,
                                                        archive,
                                                        archiveRestore,
                                                        reply,
                                                        logOut,
                                                        panelClose,
                                                        panelOpen,
                                                        sun,
                                                        moon,
                                                        monitor,
                                                        close,
                                                        arrowUpRight,
                                                        arrowLeftRight,
                                                        arrowDownLeft,
                                                        chart,
                                                        deliverability,
                                                        reviewDrafts,
                                                        learned,
                                                        draftHistory,
                                                        refresh,
                                                        sparkles,
                                                        clock,
                                                        forward,
                                                        info,
                                                        alert,
                                                        offline,
                                                        keyboard,
                                                        linkOff,
                                                        user,
                                                        lock,
                                                        lockOpen,
                                                        coins,
                                                        trash,
                                                        copy,
                                                        pencil,
                                                        download,
                                                        link,
                                                        undo,
                                                        ban,
                                                        folderInput,
                                                        filter,
                                                        tag,
                                                        key,
                                                        globe,
                                                        settings2,
                                                        eye,
                                                        bell,
                                                        circleCheck,
                                                        circleAlert,
                                                        loader,
                                                        arrowLeft,
                                                        arrowRight,
                                                        externalLink,
                                                        minus,
                                                        building,
                                                        toggle,
                                                        upload,
                                                        calendar,
                                                        list,
                                                        kanban,
                                                        mailOpen,
                                                        mailCheck,
                                                        atSign,
                                                        shield,
                                                        zap,
                                                        rocket,
                                                        gitBranch,
                                                        flag,
                                                        type,
                                                        braces,
                                                        wand,
                                                        shuffle,
                                                        listOrdered,
                                                        link2,
                                                        cornerDownRight,
                                                        bold,
                                                        italic,
                                                        mail,
                                                        mailPlus,
                                                        activity,
                                                        trendingUp,
                                                        hash,
                                                        command,
                                                        enter,
                                                        arrowDown,
                                                        arrowUp,
                                                        briefcase,
                                                        cpu,
                                                        factory,
                                                        mapPin,
                                                        listChecks,
                                                        slidersHorizontal,
                                                        columns,
                                                        layers,
                                                        history,
                                                        listPlus,
                                                        fileSpreadsheet,
                                                        circleX,
                                                        folderOpen,
                                                        funnelX,
                                                        phone,
                                                        linkedin,
                                                        instagram,
                                                        bookmark};
} // namespace Icons

} // namespace vto
