# shellcheck shell=bash
# Screenshots of the whole screen and the checks that compare them: a region changed, text
# shown, the stage as the audience sees it, fireworks over it.

mkdir -p "$E2E_SHOTS"

# A screenshot of the whole screen, kept as $E2E_SHOTS/NAME.png; its path goes to SHOT.
shot() {
    SHOT=$E2E_SHOTS/$1.png
    import -window root "$SHOT"
}

# Places on the 1366 × 768 stage of the default layout, as ImageMagick geometries: the band
# of the winners label left of x = 1040 (tests that look at the winners put the prize picture
# right of it), and bands where only fireworks change anything once a level is chosen (above
# the Start button, and between the winners and the level box).
WINNERS_BAND=1040x110+0+365
SKY_BANDS=(1366x185+0+0 1366x150+0+490)

# Waits until the buttons' place (199 × 70, centred at the top of the Start button, its
# default place on the 1366 × 768 stage) shows a button face of the run directory (e.g.
# tingzhi.jpg, the Stop button: a cycle rolls). A face differs from itself on screen in about
# 300 pixels (the rounded corners), from the other face in about 1600.
wait_button() {
    local face=$APP_DIR/wav/$1 timeout=${2:-20} place count
    place=$(mktemp --suffix=.png)
    face_shown() {
        shot button
        convert "$SHOT" -crop 199x70+583+190 +repage "$place"
        count=$(pixels_differing 10 "" "$place" "$face")
        [ "$count" -lt 800 ]
    }
    wait_for "$timeout" face_shown ||
        fail "the button face $1 does not show within ${timeout}s ($count pixels differ)"
    rm "$place"
}

# Waits until a region of the screen differs from a reference screenshot in at least one pixel
# (e.g. the progress label after a cycle: its count goes up).
wait_change() {
    local region=$1 reference=$2 timeout=${3:-20}
    region_changed() {
        shot change
        [ "$(pixels_differing 20 "$region" "$SHOT" "$reference")" -gt 0 ]
    }
    wait_for "$timeout" region_changed || fail "$region does not change within ${timeout}s"
}

# The progress label beside the level box on the 1366 × 768 stage.
PROGRESS_LABEL=400x40+300+675

# The number of pixels of a picture.
pixel_count() {
    echo $(($(identify -format '%w*%h' "$1")))
}

# The number of pixels in a region (all of the pictures without one) of two pictures of the
# same size that differ by more than FUZZ percent of the colour range.
pixels_differing() {
    local fuzz=$1 region=$2 a=$3 b=$4 out status=0
    out=$(compare -metric AE -precision 12 -fuzz "$fuzz%" "$a${region:+[$region]}" \
        "$b${region:+[$region]}" null: 2>&1) || status=$?
    [ "$status" -le 1 ] || fail "cannot compare $a with $b: $out"
    printf '%.0f\n' "$out"
}

# The number of white pixels of a black and white picture.
white_pixels() {
    printf '%.0f\n' "$(convert "$@" -format '%[fx:mean*w*h]' info:)"
}

# The share, in percent, of a screenshot's pixels that show the stage's background picture
# (the run directory's 底图.jpg stretched over the screen).
stage_share() {
    local file=$1 size reference total differing
    size=$(identify -format '%wx%h' "$file")
    reference=$E2E_SHOTS/.background-$size.png
    [ -f "$reference" ] || convert "$E2E_RUN_TEMPLATE/底图.jpg" -resize "$size!" "$reference"
    total=$(pixel_count "$file")
    differing=$(pixels_differing 10 "" "$file" "$reference")
    echo $(((total - differing) * 100 / total))
}

# The standard deviation of a screenshot's grey levels, in thousandths: 0 for one plain colour.
grey_spread() {
    printf '%.0f\n' "$(convert "$1" -colorspace Gray -format '%[fx:standard_deviation*1000]' info:)"
}

# Fails unless a screenshot holds more than one plain colour (the stage spreads about 120, a
# screen of one colour 0).
expect_not_blank() {
    local spread
    spread=$(grey_spread "$1")
    [ "$spread" -ge 50 ] || fail "$1 is blank (grey spread $spread/1000 < 50)"
}

# Fails unless a screenshot shows the stage as the audience sees it: not blank, and the
# background picture over at least 80 % of the screen (the bare stage shows it over 96 %, a
# window over the stage or an empty screen far less).
expect_stage() {
    local share
    expect_not_blank "$1"
    share=$(stage_share "$1")
    [ "$share" -ge 80 ] || fail "$1 is not the stage: the background shows over $share % only"
}

# Takes screenshots until one shows the stage (a window is mapped before it is painted).
shot_stage() {
    local name=$1
    stage_shown() {
        shot "$name"
        [ "$(grey_spread "$SHOT")" -ge 50 ] && [ "$(stage_share "$SHOT")" -ge 80 ]
    }
    wait_for "${2:-20}" stage_shown || expect_stage "$SHOT"
}

# Fails unless a region of a screenshot holds text that a reference screenshot of the same
# stage does not: at least MIN pixels differing by more than 20 % (one winner's number at the
# default font is several hundred pixels, an empty region none).
expect_text() {
    local file=$1 reference=$2 region=$3 min=$4 count
    count=$(pixels_differing 20 "$region" "$file" "$reference")
    [ "$count" -ge "$min" ] || fail "no text in $region of $file: $count pixels < $min"
}

# Takes screenshots until a region holds text that the reference does not (e.g. entries
# scrolling in the winners band).
shot_text() {
    local name=$1 reference=$2 region=$3 min=$4
    text_shown() {
        shot "$name"
        [ "$(pixels_differing 20 "$region" "$SHOT" "$reference")" -ge "$min" ]
    }
    wait_for "${5:-20}" text_shown || expect_text "$SHOT" "$reference" "$region" "$min"
}

# The pixels of the sky bands in which a screenshot differs from a reference taken before
# the draw.
sky_change() {
    local band sum=0
    for band in "${SKY_BANDS[@]}"; do
        sum=$((sum + $(pixels_differing 20 "$band" "$1" "$2")))
    done
    echo "$sum"
}

# Takes screenshots until fireworks show in the sky bands (at least 20 pixels changed).
shot_fireworks() {
    local name=$1 reference=$2 timeout=${3:-10}
    fireworks_shown() {
        shot "$name"
        [ "$(sky_change "$SHOT" "$reference")" -ge 20 ]
    }
    wait_for "$timeout" fireworks_shown || fail "no fireworks over the stage within ${timeout}s"
}

# Takes screenshots until the fireworks are over: the sky bands as in the reference, and the
# whole screen unchanged in the next screenshot.
shot_after_fireworks() {
    local name=$1 reference=$2 timeout=${3:-20} previous
    previous=$(mktemp --suffix=.png)
    rm "$previous"
    # Still: no fireworks in the sky, and nothing moved since the last screenshot.
    stage_still() {
        shot "$name"
        if [ "$(sky_change "$SHOT" "$reference")" = 0 ] && [ -f "$previous" ] &&
            [ "$(pixels_differing 0 "" "$SHOT" "$previous")" = 0 ]; then
            return 0
        fi
        cp "$SHOT" "$previous"
        return 1
    }
    wait_for "$timeout" stage_still || fail "the fireworks do not end within ${timeout}s"
    rm "$previous"
}

# Fails unless the text of a region stays readable under fireworks: of the pixels where the
# screenshot without fireworks differs from the reference before the draw (the text), at most
# 20 % differ in the screenshot with fireworks. An overlay that hides or dims the text changes
# nearly all of them.
expect_readable() {
    local with=$1 without=$2 reference=$3 region=$4 work text lost status=0
    work=$(mktemp -d)
    convert "$with" -crop "$region" +repage "$work/with.png"
    convert "$without" -crop "$region" +repage "$work/without.png"
    convert "$reference" -crop "$region" +repage "$work/reference.png"
    compare -fuzz 20% -compose src -highlight-color white -lowlight-color black \
        "$work/without.png" "$work/reference.png" "$work/text.png" || status=$?
    [ "$status" -le 1 ] || fail "cannot compare $without with $reference"
    status=0
    compare -fuzz 20% -compose src -highlight-color white -lowlight-color black \
        "$work/with.png" "$work/without.png" "$work/changed.png" || status=$?
    [ "$status" -le 1 ] || fail "cannot compare $with with $without"
    text=$(white_pixels "$work/text.png")
    lost=$(white_pixels "$work/text.png" "$work/changed.png" -compose multiply -composite)
    rm -r "$work"
    [ "$text" -gt 0 ] || fail "no text in $region of $without"
    [ $((lost * 100)) -le $((text * 20)) ] ||
        fail "fireworks in $with hide the text in $region: $lost of $text text pixels changed"
}
