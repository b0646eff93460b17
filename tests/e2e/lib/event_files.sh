# shellcheck shell=bash
# The files of an event: fresh run directories, the lists and settings files a test writes,
# the settings, records and audit logs the program writes, read back for the checks.

# Every run directory a test makes, for verify_run_dirs.
E2E_RUN_DIRS=$(mktemp /tmp/quorvane-run-dirs.XXXXXX)

# The draws of a run directory replay from its audit log: every batch, the chain of records,
# the results and progress files.
verify_draws() {
    local out
    out=$("$E2E_DRAW" --verify "$1" 2>&1) || fail "the audit check of $1 fails: $out"
}

# verify_draws on every run directory the test made that the program ever started in (one
# where it never ran has neither an audit log nor records).
verify_run_dirs() {
    local dir
    while read -r dir; do
        if [ -e "$dir/抽奖审计.jsonl" ] || [ -e "$dir/抽奖结果.txt" ]; then
            verify_draws "$dir"
        fi
    done <"$E2E_RUN_DIRS"
}

# The prize picture of each level is a plain colour of its own, which a screenshot finds
# wherever the picture stands: levels 1 to 8.
PRIZE_COLOURS=('#2040c0' '#20a040' '#20b0c0' '#8020c0' '#c020a0' '#707070' '#a0e060' '#a0a0ff')

# Puts the eight prize pictures into a run directory.
add_prize_pictures() {
    local dir=$1 level
    mkdir -p "$dir/奖品图片"
    for level in 1 2 3 4 5 6 7 8; do
        convert -size 270x220 "xc:${PRIZE_COLOURS[level - 1]}" "$dir/奖品图片/$level.jpg"
    done
}

# A fresh run directory: the program, its pictures, the stage background, the demo list and
# the prize pictures.
make_run_dir() {
    local dir
    dir=$(mktemp -d /tmp/quorvane-run.XXXXXX)
    echo "$dir" >>"$E2E_RUN_DIRS"
    cp "$E2E_BINARY" "$dir/quorvane"
    cp -r "$E2E_RUN_TEMPLATE/wav" "$dir/wav"
    cp "$E2E_RUN_TEMPLATE/抽奖号码库.txt" "$E2E_RUN_TEMPLATE/底图.jpg" "$dir/"
    add_prize_pictures "$dir"
    echo "$dir"
}

# GBK file content as UTF-8, for comparisons.
gbk_cat() {
    iconv -f GB18030 -t UTF-8 "$1"
}

# Writes a plain settings file (UTF-8 lines from stdin, stored as GBK with CR LF).
write_settings() {
    sed 's/$/\r/' | iconv -f UTF-8 -t GB18030 >"$1/peizhi.a"
}

# Writes a GBK text file with CR LF line ends from UTF-8 lines on stdin.
write_gbk() {
    sed 's/$/\r/' | iconv -f UTF-8 -t GB18030 >"$1"
}

# A settings value (UTF-8) read from a plain settings file.
setting() {
    local dir=$1 key=$2
    iconv -f GB18030 -t UTF-8 "$dir/peizhi.a" | tr -d '\r' | sed -n "s/^${key}=//p" | head -n 1
}

# The number (1 to 8) of the level with this name in the running program's settings file.
level_number() {
    local name=$1 level=1 key
    for key in 特等奖 一等奖 二等奖 三等奖 四等奖 五等奖 六等奖 七等奖; do
        if [ "$(setting "$APP_DIR" "$key")" = "$name" ]; then
            echo "$level"
            return 0
        fi
        level=$((level + 1))
    done
    fail "no level named '$name' in $APP_DIR/peizhi.a"
}

# Waits until a file has exactly N lines (CR LF ends).
wait_lines() {
    local file=$1 count=$2 timeout=${3:-20}
    has_lines() { [ -f "$file" ] && [ "$(tr -cd '\n' <"$file" | wc -c)" = "$count" ]; }
    wait_for "$timeout" has_lines ||
        fail "$file does not reach $count lines (has $(tr -cd '\n' <"$file" 2>/dev/null | wc -c))"
}

# Twenty participants A01 … A20, one per line, GBK with CR LF.
write_small_list() {
    local i
    for i in $(seq -w 1 20); do printf 'A%s\r\n' "$i"; done >"$1/抽奖号码库.txt"
}

# The DES key of the settings file's cipher, in hex, made from the build's pass phrase the way
# the program makes it: the phrase's bytes XORed in turn into eight zero bytes ("wqnbx" gives
# 77716e6278000000).
settings_cipher_key() {
    local bytes=(0 0 0 0 0 0 0 0) i=0 byte
    for byte in $(printf %s "$E2E_CIPHER_PASS_PHRASE" | od -An -v -tu1); do
        bytes[i % 8]=$((bytes[i % 8] ^ byte))
        i=$((i + 1))
    done
    printf %02x "${bytes[@]}"
}

# The INI text of an enciphered settings file (DES-ECB under settings_cipher_key, a
# little-endian length first), deciphered with openssl as an independent check.
decipher_settings() {
    local plain length
    plain=$(mktemp)
    openssl enc -d -des-ecb -provider legacy -provider default -K "$(settings_cipher_key)" \
        -nopad -in "$1" -out "$plain"
    length=$(od -An -tu4 -N4 "$plain" | tr -d ' ')
    tail -c +5 "$plain" | head -c "$length"
    rm -f "$plain"
}

# A settings value (UTF-8) from an enciphered settings file.
enciphered_setting() {
    local dir=$1 key=$2
    decipher_settings "$dir/peizhi.a" | iconv -f GB18030 -t UTF-8 | tr -d '\r' |
        sed -n "s/^${key}=//p" | head -n 1
}

# Waits until a file's bytes equal those of another file.
wait_same() {
    wait_for "${3:-20}" cmp -s "$1" "$2" || fail "$1 does not come to equal $2"
}
