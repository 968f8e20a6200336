;; AES-256-CBC with PKCS#7 padding over stored column values, with their
;; Base64 and UTF-8, for whole batches: one call from the page opens or makes
;; thousands of values, so the per-value work runs as compiled code from the
;; first batch on instead of waiting for the page's JIT. aesCbc.ts fills the
;; tables and the key slots and lays out each batch.
;;
;; Fixed layout (byte offsets; aesCbc.ts uses the same):
;;      0  Te0..Te3, the encryption round tables (1 KiB each)
;;   4096  Td0..Td3, the decryption round tables
;;   8192  S-box, 8448 inverse S-box
;;   8704  Base64 sextet of each byte (-1 for bytes outside the alphabet)
;;   8960  Base64 alphabet
;;   9024  IV block of the value at hand
;;   9040  the number of bytes of the last batch's plain texts that are not ASCII
;;   9216  key slots of 512 bytes: the encryption schedule, then the
;;         decryption schedule (equivalent inverse cipher) at +256
;;  16384  the batch, laid out by the page
;; State words are little-endian columns, so a table word holds a column's
;; four bytes in row order and Te1..Te3 are Te0 rotated by 8, 16, 24 bits.
(module
  (memory (export "memory") 1)

  ;; Encrypts the block at $p in place under the schedule at $k.
  (func $encryptBlock (param $k i32) (param $p i32)
    (local $s0 i32) (local $s1 i32) (local $s2 i32) (local $s3 i32)
    (local $t0 i32) (local $t1 i32) (local $t2 i32) (local $t3 i32) (local $round i32)
    (local.set $s0 (i32.xor (i32.load offset=0 (local.get $p)) (i32.load offset=0 (local.get $k))))
    (local.set $s1 (i32.xor (i32.load offset=4 (local.get $p)) (i32.load offset=4 (local.get $k))))
    (local.set $s2 (i32.xor (i32.load offset=8 (local.get $p)) (i32.load offset=8 (local.get $k))))
    (local.set $s3 (i32.xor (i32.load offset=12 (local.get $p)) (i32.load offset=12 (local.get $k))))
    (local.set $round (i32.const 13))
    (loop $rounds
      (local.set $k (i32.add (local.get $k) (i32.const 16)))
      (local.set $t0 (i32.xor (i32.xor (i32.xor (i32.load offset=0 (i32.and (i32.shl (local.get $s0) (i32.const 2)) (i32.const 1020)))
        (i32.load offset=1024 (i32.and (i32.shr_u (local.get $s1) (i32.const 6)) (i32.const 1020)))) (i32.xor (i32.load offset=2048 (i32.and (i32.shr_u (local.get $s2) (i32.const 14)) (i32.const 1020)))
        (i32.load offset=3072 (i32.and (i32.shr_u (local.get $s3) (i32.const 22)) (i32.const 1020))))) (i32.load offset=0 (local.get $k))))
      (local.set $t1 (i32.xor (i32.xor (i32.xor (i32.load offset=0 (i32.and (i32.shl (local.get $s1) (i32.const 2)) (i32.const 1020)))
        (i32.load offset=1024 (i32.and (i32.shr_u (local.get $s2) (i32.const 6)) (i32.const 1020)))) (i32.xor (i32.load offset=2048 (i32.and (i32.shr_u (local.get $s3) (i32.const 14)) (i32.const 1020)))
        (i32.load offset=3072 (i32.and (i32.shr_u (local.get $s0) (i32.const 22)) (i32.const 1020))))) (i32.load offset=4 (local.get $k))))
      (local.set $t2 (i32.xor (i32.xor (i32.xor (i32.load offset=0 (i32.and (i32.shl (local.get $s2) (i32.const 2)) (i32.const 1020)))
        (i32.load offset=1024 (i32.and (i32.shr_u (local.get $s3) (i32.const 6)) (i32.const 1020)))) (i32.xor (i32.load offset=2048 (i32.and (i32.shr_u (local.get $s0) (i32.const 14)) (i32.const 1020)))
        (i32.load offset=3072 (i32.and (i32.shr_u (local.get $s1) (i32.const 22)) (i32.const 1020))))) (i32.load offset=8 (local.get $k))))
      (local.set $t3 (i32.xor (i32.xor (i32.xor (i32.load offset=0 (i32.and (i32.shl (local.get $s3) (i32.const 2)) (i32.const 1020)))
        (i32.load offset=1024 (i32.and (i32.shr_u (local.get $s0) (i32.const 6)) (i32.const 1020)))) (i32.xor (i32.load offset=2048 (i32.and (i32.shr_u (local.get $s1) (i32.const 14)) (i32.const 1020)))
        (i32.load offset=3072 (i32.and (i32.shr_u (local.get $s2) (i32.const 22)) (i32.const 1020))))) (i32.load offset=12 (local.get $k))))
      (local.set $s0 (local.get $t0))
      (local.set $s1 (local.get $t1))
      (local.set $s2 (local.get $t2))
      (local.set $s3 (local.get $t3))
      (br_if $rounds (local.tee $round (i32.sub (local.get $round) (i32.const 1)))))
    (local.set $k (i32.add (local.get $k) (i32.const 16)))
    (i32.store offset=0 (local.get $p) (i32.xor (i32.or (i32.or (i32.load8_u offset=8192 (i32.and (local.get $s0) (i32.const 255)))
      (i32.shl (i32.load8_u offset=8192 (i32.and (i32.shr_u (local.get $s1) (i32.const 8)) (i32.const 255))) (i32.const 8))) (i32.or (i32.shl (i32.load8_u offset=8192 (i32.and (i32.shr_u (local.get $s2) (i32.const 16)) (i32.const 255))) (i32.const 16))
      (i32.shl (i32.load8_u offset=8192 (i32.shr_u (local.get $s3) (i32.const 24))) (i32.const 24)))) (i32.load offset=0 (local.get $k))))
    (i32.store offset=4 (local.get $p) (i32.xor (i32.or (i32.or (i32.load8_u offset=8192 (i32.and (local.get $s1) (i32.const 255)))
      (i32.shl (i32.load8_u offset=8192 (i32.and (i32.shr_u (local.get $s2) (i32.const 8)) (i32.const 255))) (i32.const 8))) (i32.or (i32.shl (i32.load8_u offset=8192 (i32.and (i32.shr_u (local.get $s3) (i32.const 16)) (i32.const 255))) (i32.const 16))
      (i32.shl (i32.load8_u offset=8192 (i32.shr_u (local.get $s0) (i32.const 24))) (i32.const 24)))) (i32.load offset=4 (local.get $k))))
    (i32.store offset=8 (local.get $p) (i32.xor (i32.or (i32.or (i32.load8_u offset=8192 (i32.and (local.get $s2) (i32.const 255)))
      (i32.shl (i32.load8_u offset=8192 (i32.and (i32.shr_u (local.get $s3) (i32.const 8)) (i32.const 255))) (i32.const 8))) (i32.or (i32.shl (i32.load8_u offset=8192 (i32.and (i32.shr_u (local.get $s0) (i32.const 16)) (i32.const 255))) (i32.const 16))
      (i32.shl (i32.load8_u offset=8192 (i32.shr_u (local.get $s1) (i32.const 24))) (i32.const 24)))) (i32.load offset=8 (local.get $k))))
    (i32.store offset=12 (local.get $p) (i32.xor (i32.or (i32.or (i32.load8_u offset=8192 (i32.and (local.get $s3) (i32.const 255)))
      (i32.shl (i32.load8_u offset=8192 (i32.and (i32.shr_u (local.get $s0) (i32.const 8)) (i32.const 255))) (i32.const 8))) (i32.or (i32.shl (i32.load8_u offset=8192 (i32.and (i32.shr_u (local.get $s1) (i32.const 16)) (i32.const 255))) (i32.const 16))
      (i32.shl (i32.load8_u offset=8192 (i32.shr_u (local.get $s2) (i32.const 24))) (i32.const 24)))) (i32.load offset=12 (local.get $k)))))

  ;; Decrypts the block at $p in place under the decryption schedule at $k.
  (func $decryptBlock (param $k i32) (param $p i32)
    (local $s0 i32) (local $s1 i32) (local $s2 i32) (local $s3 i32)
    (local $t0 i32) (local $t1 i32) (local $t2 i32) (local $t3 i32) (local $round i32)
    (local.set $s0 (i32.xor (i32.load offset=0 (local.get $p)) (i32.load offset=0 (local.get $k))))
    (local.set $s1 (i32.xor (i32.load offset=4 (local.get $p)) (i32.load offset=4 (local.get $k))))
    (local.set $s2 (i32.xor (i32.load offset=8 (local.get $p)) (i32.load offset=8 (local.get $k))))
    (local.set $s3 (i32.xor (i32.load offset=12 (local.get $p)) (i32.load offset=12 (local.get $k))))
    (local.set $round (i32.const 13))
    (loop $rounds
      (local.set $k (i32.add (local.get $k) (i32.const 16)))
      (local.set $t0 (i32.xor (i32.xor (i32.xor (i32.load offset=4096 (i32.and (i32.shl (local.get $s0) (i32.const 2)) (i32.const 1020)))
        (i32.load offset=5120 (i32.and (i32.shr_u (local.get $s3) (i32.const 6)) (i32.const 1020)))) (i32.xor (i32.load offset=6144 (i32.and (i32.shr_u (local.get $s2) (i32.const 14)) (i32.const 1020)))
        (i32.load offset=7168 (i32.and (i32.shr_u (local.get $s1) (i32.const 22)) (i32.const 1020))))) (i32.load offset=0 (local.get $k))))
      (local.set $t1 (i32.xor (i32.xor (i32.xor (i32.load offset=4096 (i32.and (i32.shl (local.get $s1) (i32.const 2)) (i32.const 1020)))
        (i32.load offset=5120 (i32.and (i32.shr_u (local.get $s0) (i32.const 6)) (i32.const 1020)))) (i32.xor (i32.load offset=6144 (i32.and (i32.shr_u (local.get $s3) (i32.const 14)) (i32.const 1020)))
        (i32.load offset=7168 (i32.and (i32.shr_u (local.get $s2) (i32.const 22)) (i32.const 1020))))) (i32.load offset=4 (local.get $k))))
      (local.set $t2 (i32.xor (i32.xor (i32.xor (i32.load offset=4096 (i32.and (i32.shl (local.get $s2) (i32.const 2)) (i32.const 1020)))
        (i32.load offset=5120 (i32.and (i32.shr_u (local.get $s1) (i32.const 6)) (i32.const 1020)))) (i32.xor (i32.load offset=6144 (i32.and (i32.shr_u (local.get $s0) (i32.const 14)) (i32.const 1020)))
        (i32.load offset=7168 (i32.and (i32.shr_u (local.get $s3) (i32.const 22)) (i32.const 1020))))) (i32.load offset=8 (local.get $k))))
      (local.set $t3 (i32.xor (i32.xor (i32.xor (i32.load offset=4096 (i32.and (i32.shl (local.get $s3) (i32.const 2)) (i32.const 1020)))
        (i32.load offset=5120 (i32.and (i32.shr_u (local.get $s2) (i32.const 6)) (i32.const 1020)))) (i32.xor (i32.load offset=6144 (i32.and (i32.shr_u (local.get $s1) (i32.const 14)) (i32.const 1020)))
        (i32.load offset=7168 (i32.and (i32.shr_u (local.get $s0) (i32.const 22)) (i32.const 1020))))) (i32.load offset=12 (local.get $k))))
      (local.set $s0 (local.get $t0))
      (local.set $s1 (local.get $t1))
      (local.set $s2 (local.get $t2))
      (local.set $s3 (local.get $t3))
      (br_if $rounds (local.tee $round (i32.sub (local.get $round) (i32.const 1)))))
    (local.set $k (i32.add (local.get $k) (i32.const 16)))
    (i32.store offset=0 (local.get $p) (i32.xor (i32.or (i32.or (i32.load8_u offset=8448 (i32.and (local.get $s0) (i32.const 255)))
      (i32.shl (i32.load8_u offset=8448 (i32.and (i32.shr_u (local.get $s3) (i32.const 8)) (i32.const 255))) (i32.const 8))) (i32.or (i32.shl (i32.load8_u offset=8448 (i32.and (i32.shr_u (local.get $s2) (i32.const 16)) (i32.const 255))) (i32.const 16))
      (i32.shl (i32.load8_u offset=8448 (i32.shr_u (local.get $s1) (i32.const 24))) (i32.const 24)))) (i32.load offset=0 (local.get $k))))
    (i32.store offset=4 (local.get $p) (i32.xor (i32.or (i32.or (i32.load8_u offset=8448 (i32.and (local.get $s1) (i32.const 255)))
      (i32.shl (i32.load8_u offset=8448 (i32.and (i32.shr_u (local.get $s0) (i32.const 8)) (i32.const 255))) (i32.const 8))) (i32.or (i32.shl (i32.load8_u offset=8448 (i32.and (i32.shr_u (local.get $s3) (i32.const 16)) (i32.const 255))) (i32.const 16))
      (i32.shl (i32.load8_u offset=8448 (i32.shr_u (local.get $s2) (i32.const 24))) (i32.const 24)))) (i32.load offset=4 (local.get $k))))
    (i32.store offset=8 (local.get $p) (i32.xor (i32.or (i32.or (i32.load8_u offset=8448 (i32.and (local.get $s2) (i32.const 255)))
      (i32.shl (i32.load8_u offset=8448 (i32.and (i32.shr_u (local.get $s1) (i32.const 8)) (i32.const 255))) (i32.const 8))) (i32.or (i32.shl (i32.load8_u offset=8448 (i32.and (i32.shr_u (local.get $s0) (i32.const 16)) (i32.const 255))) (i32.const 16))
      (i32.shl (i32.load8_u offset=8448 (i32.shr_u (local.get $s3) (i32.const 24))) (i32.const 24)))) (i32.load offset=8 (local.get $k))))
    (i32.store offset=12 (local.get $p) (i32.xor (i32.or (i32.or (i32.load8_u offset=8448 (i32.and (local.get $s3) (i32.const 255)))
      (i32.shl (i32.load8_u offset=8448 (i32.and (i32.shr_u (local.get $s2) (i32.const 8)) (i32.const 255))) (i32.const 8))) (i32.or (i32.shl (i32.load8_u offset=8448 (i32.and (i32.shr_u (local.get $s1) (i32.const 16)) (i32.const 255))) (i32.const 16))
      (i32.shl (i32.load8_u offset=8448 (i32.shr_u (local.get $s0) (i32.const 24))) (i32.const 24)))) (i32.load offset=12 (local.get $k)))))

  ;; CBC-decrypts the $n bytes at $p in place, last block first so that each
  ;; block's predecessor is still ciphertext when it is needed, and answers
  ;; the length without the padding, or -1 when the padding is not PKCS#7.
  ;; $n is a non-zero multiple of 16.
  (func $cbcDecrypt (export "cbcDecrypt") (param $slot i32) (param $iv i32) (param $p i32) (param $n i32) (result i32)
    (local $k i32) (local $at i32) (local $pad i32) (local $i i32)
    (local.set $k (i32.add (i32.add (i32.const 9216) (i32.shl (local.get $slot) (i32.const 9))) (i32.const 256)))
    (local.set $at (i32.add (local.get $p) (i32.sub (local.get $n) (i32.const 16))))
    (block $first
      (loop $blocks
        (br_if $first (i32.le_u (local.get $at) (local.get $p)))
        (call $decryptBlock (local.get $k) (local.get $at))
        (i64.store (local.get $at) (i64.xor (i64.load (local.get $at)) (i64.load offset=0 (i32.sub (local.get $at) (i32.const 16)))))
        (i64.store offset=8 (local.get $at) (i64.xor (i64.load offset=8 (local.get $at)) (i64.load offset=8 (i32.sub (local.get $at) (i32.const 16)))))
        (local.set $at (i32.sub (local.get $at) (i32.const 16)))
        (br $blocks)))
    (call $decryptBlock (local.get $k) (local.get $p))
    (i64.store (local.get $p) (i64.xor (i64.load (local.get $p)) (i64.load (local.get $iv))))
    (i64.store offset=8 (local.get $p) (i64.xor (i64.load offset=8 (local.get $p)) (i64.load offset=8 (local.get $iv))))
    (local.set $pad (i32.load8_u (i32.sub (i32.add (local.get $p) (local.get $n)) (i32.const 1))))
    (if (i32.or (i32.eqz (local.get $pad)) (i32.gt_u (local.get $pad) (i32.const 16)))
      (then (return (i32.const -1))))
    (local.set $i (i32.const 1))
    (loop $check
      (if (i32.ne (i32.load8_u (i32.sub (i32.add (local.get $p) (local.get $n)) (local.get $i))) (local.get $pad))
        (then (return (i32.const -1))))
      (br_if $check (i32.le_u (local.tee $i (i32.add (local.get $i) (i32.const 1))) (local.get $pad))))
    (i32.sub (local.get $n) (local.get $pad)))

  ;; CBC-encrypts the $n bytes at $p (whole blocks, padding included) in place.
  (func $cbcEncrypt (param $slot i32) (param $iv i32) (param $p i32) (param $n i32)
    (local $k i32) (local $prev i32) (local $end i32)
    (local.set $k (i32.add (i32.const 9216) (i32.shl (local.get $slot) (i32.const 9))))
    (local.set $prev (local.get $iv))
    (local.set $end (i32.add (local.get $p) (local.get $n)))
    (loop $blocks
      (i64.store (local.get $p) (i64.xor (i64.load (local.get $p)) (i64.load (local.get $prev))))
      (i64.store offset=8 (local.get $p) (i64.xor (i64.load offset=8 (local.get $p)) (i64.load offset=8 (local.get $prev))))
      (call $encryptBlock (local.get $k) (local.get $p))
      (local.set $prev (local.get $p))
      (br_if $blocks (i32.lt_u (local.tee $p (i32.add (local.get $p) (i32.const 16))) (local.get $end)))))

  ;; Characters are looked up inline (sextets at 8704, letters at 8960): the
  ;; engine's first tiers do not inline calls.

  ;; Decodes [$from, $to) as padded Base64 into $out and answers the number
  ;; of bytes, or -1 when the text is anything else or they exceed $room.
  ;; The same rule as decodeBase64Into in bytes.ts, whose slower forms
  ;; (unpadded, spaced) the page handles itself.
  (func $decodeBase64 (param $from i32) (param $to i32) (param $out i32) (param $room i32) (result i32)
    (local $length i32) (local $pad i32) (local $size i32) (local $whole i32) (local $o i32)
    (local $a i32) (local $b i32) (local $c i32) (local $d i32)
    (local.set $length (i32.sub (local.get $to) (local.get $from)))
    (if (i32.and (local.get $length) (i32.const 3)) (then (return (i32.const -1))))
    (if (i32.eqz (local.get $length)) (then (return (i32.const 0))))
    (if (i32.eq (i32.load8_u (i32.sub (local.get $to) (i32.const 1))) (i32.const 61))
      (then (local.set $pad (select (i32.const 2) (i32.const 1)
        (i32.eq (i32.load8_u (i32.sub (local.get $to) (i32.const 2))) (i32.const 61))))))
    (local.set $size (i32.sub (i32.mul (i32.shr_u (local.get $length) (i32.const 2)) (i32.const 3)) (local.get $pad)))
    (if (i32.gt_u (local.get $size) (local.get $room)) (then (return (i32.const -1))))
    (local.set $whole (select (i32.sub (local.get $to) (i32.const 4)) (local.get $to) (local.get $pad)))
    (local.set $o (local.get $out))
    (block $done
      (loop $groups
        (br_if $done (i32.ge_u (local.get $from) (local.get $whole)))
        (local.set $a (i32.load8_s offset=8704 (i32.load8_u (local.get $from))))
        (local.set $b (i32.load8_s offset=8704 (i32.load8_u (i32.add (local.get $from) (i32.const 1)))))
        (local.set $c (i32.load8_s offset=8704 (i32.load8_u (i32.add (local.get $from) (i32.const 2)))))
        (local.set $d (i32.load8_s offset=8704 (i32.load8_u (i32.add (local.get $from) (i32.const 3)))))
        (if (i32.lt_s (i32.or (i32.or (local.get $a) (local.get $b)) (i32.or (local.get $c) (local.get $d))) (i32.const 0))
          (then (return (i32.const -1))))
        (i32.store8 offset=0 (local.get $o) (i32.or (i32.shl (local.get $a) (i32.const 2)) (i32.shr_u (local.get $b) (i32.const 4))))
        (i32.store8 offset=1 (local.get $o) (i32.or (i32.shl (local.get $b) (i32.const 4)) (i32.shr_u (local.get $c) (i32.const 2))))
        (i32.store8 offset=2 (local.get $o) (i32.or (i32.shl (local.get $c) (i32.const 6)) (local.get $d)))
        (local.set $o (i32.add (local.get $o) (i32.const 3)))
        (local.set $from (i32.add (local.get $from) (i32.const 4)))
        (br $groups)))
    (if (local.get $pad)
      (then
        (local.set $a (i32.load8_s offset=8704 (i32.load8_u (local.get $from))))
        (local.set $b (i32.load8_s offset=8704 (i32.load8_u (i32.add (local.get $from) (i32.const 1)))))
        (local.set $c (select (i32.const 0) (i32.load8_s offset=8704 (i32.load8_u (i32.add (local.get $from) (i32.const 2)))) (i32.eq (local.get $pad) (i32.const 2))))
        (if (i32.lt_s (i32.or (i32.or (local.get $a) (local.get $b)) (local.get $c)) (i32.const 0))
          (then (return (i32.const -1))))
        (i32.store8 offset=0 (local.get $o) (i32.or (i32.shl (local.get $a) (i32.const 2)) (i32.shr_u (local.get $b) (i32.const 4))))
        (if (i32.eq (local.get $pad) (i32.const 1))
          (then (i32.store8 offset=1 (local.get $o) (i32.or (i32.shl (local.get $b) (i32.const 4)) (i32.shr_u (local.get $c) (i32.const 2))))))))
    (local.get $size))

  ;; Writes the $n bytes at $from as padded Base64 at $out; answers its end.
  (func $encodeBase64 (param $from i32) (param $n i32) (param $out i32) (result i32)
    (local $end i32) (local $triple i32)
    (local.set $end (i32.add (local.get $from) (i32.sub (local.get $n) (i32.const 2))))
    (block $done
      (loop $groups
        (br_if $done (i32.ge_s (local.get $from) (local.get $end)))
        (local.set $triple (i32.or (i32.or
          (i32.shl (i32.load8_u offset=0 (local.get $from)) (i32.const 16))
          (i32.shl (i32.load8_u offset=1 (local.get $from)) (i32.const 8)))
          (i32.load8_u offset=2 (local.get $from))))
        (i32.store8 offset=0 (local.get $out) (i32.load8_u offset=8960 (i32.and (i32.shr_u (local.get $triple) (i32.const 18)) (i32.const 63))))
        (i32.store8 offset=1 (local.get $out) (i32.load8_u offset=8960 (i32.and (i32.shr_u (local.get $triple) (i32.const 12)) (i32.const 63))))
        (i32.store8 offset=2 (local.get $out) (i32.load8_u offset=8960 (i32.and (i32.shr_u (local.get $triple) (i32.const 6)) (i32.const 63))))
        (i32.store8 offset=3 (local.get $out) (i32.load8_u offset=8960 (i32.and (local.get $triple) (i32.const 63))))
        (local.set $out (i32.add (local.get $out) (i32.const 4)))
        (local.set $from (i32.add (local.get $from) (i32.const 3)))
        (br $groups)))
    ;; One or two bytes left: "xx==" or "xxx=".
    (local.set $n (i32.sub (i32.add (local.get $end) (i32.const 2)) (local.get $from)))
    (if (i32.eqz (local.get $n)) (then (return (local.get $out))))
    (local.set $triple (i32.shl (i32.load8_u (local.get $from)) (i32.const 16)))
    (if (i32.eq (local.get $n) (i32.const 2))
      (then (local.set $triple (i32.or (local.get $triple) (i32.shl (i32.load8_u offset=1 (local.get $from)) (i32.const 8))))))
    (i32.store8 offset=0 (local.get $out) (i32.load8_u offset=8960 (i32.and (i32.shr_u (local.get $triple) (i32.const 18)) (i32.const 63))))
    (i32.store8 offset=1 (local.get $out) (i32.load8_u offset=8960 (i32.and (i32.shr_u (local.get $triple) (i32.const 12)) (i32.const 63))))
    (i32.store8 offset=2 (local.get $out)
      (select (i32.load8_u offset=8960 (i32.and (i32.shr_u (local.get $triple) (i32.const 6)) (i32.const 63))) (i32.const 61) (i32.eq (local.get $n) (i32.const 2))))
    (i32.store8 offset=3 (local.get $out) (i32.const 61))
    (i32.add (local.get $out) (i32.const 4)))

  ;; The UTF-16 length of the $n bytes at $p when they are UTF-8 as a fatal
  ;; TextDecoder takes it, or -1 when they are not, or start with a byte
  ;; order mark (which the decoder drops: the page decodes those itself).
  (func $utf16Length (param $p i32) (param $n i32) (result i32)
    (local $end i32) (local $units i32) (local $lead i32) (local $low i32) (local $high i32) (local $more i32)
    (if (i32.and (i32.ge_u (local.get $n) (i32.const 3))
          (i32.eq (i32.and (i32.load (local.get $p)) (i32.const 0xffffff)) (i32.const 0xbfbbef)))
      (then (return (i32.const -1))))
    (local.set $end (i32.add (local.get $p) (local.get $n)))
    (block $done
      (loop $chars
        (br_if $done (i32.ge_u (local.get $p) (local.get $end)))
        (local.set $lead (i32.load8_u (local.get $p)))
        (local.set $p (i32.add (local.get $p) (i32.const 1)))
        (local.set $units (i32.add (local.get $units) (i32.const 1)))
        (br_if $chars (i32.lt_u (local.get $lead) (i32.const 0x80)))
        ;; The allowed range of the second byte, and how many follow it.
        (local.set $low (i32.const 0x80))
        (local.set $high (i32.const 0xbf))
        (if (i32.lt_u (local.get $lead) (i32.const 0xc2)) (then (return (i32.const -1))))
        (if (i32.lt_u (local.get $lead) (i32.const 0xe0))
          (then (local.set $more (i32.const 0)))
          (else
            (if (i32.lt_u (local.get $lead) (i32.const 0xf0))
              (then
                (local.set $more (i32.const 1))
                (if (i32.eq (local.get $lead) (i32.const 0xe0)) (then (local.set $low (i32.const 0xa0))))
                (if (i32.eq (local.get $lead) (i32.const 0xed)) (then (local.set $high (i32.const 0x9f)))))
              (else
                (if (i32.gt_u (local.get $lead) (i32.const 0xf4)) (then (return (i32.const -1))))
                (local.set $more (i32.const 2))
                (local.set $units (i32.add (local.get $units) (i32.const 1)))
                (if (i32.eq (local.get $lead) (i32.const 0xf0)) (then (local.set $low (i32.const 0x90))))
                (if (i32.eq (local.get $lead) (i32.const 0xf4)) (then (local.set $high (i32.const 0x8f))))))))
        (if (i32.gt_u (i32.add (local.get $p) (local.get $more)) (i32.sub (local.get $end) (i32.const 1)))
          (then (return (i32.const -1))))
        (local.set $lead (i32.load8_u (local.get $p)))
        (if (i32.or (i32.lt_u (local.get $lead) (local.get $low)) (i32.gt_u (local.get $lead) (local.get $high)))
          (then (return (i32.const -1))))
        (local.set $p (i32.add (local.get $p) (i32.const 1)))
        (block $followed
          (loop $rest
            (br_if $followed (i32.eqz (local.get $more)))
            (if (i32.ne (i32.and (i32.load8_u (local.get $p)) (i32.const 0xc0)) (i32.const 0x80))
              (then (return (i32.const -1))))
            (local.set $p (i32.add (local.get $p) (i32.const 1)))
            (local.set $more (i32.sub (local.get $more) (i32.const 1)))
            (br $rest)))
        (br $chars)))
    (local.get $units))

  ;; The end of the text of $units UTF-16 units whose UTF-8 (as encodeInto
  ;; writes it, so well formed) starts at $p.
  (func $textEnd (param $p i32) (param $units i32) (result i32)
    (local $lead i32)
    (block $done
      (loop $chars
        (br_if $done (i32.le_s (local.get $units) (i32.const 0)))
        (local.set $lead (i32.load8_u (local.get $p)))
        (local.set $p (i32.add (local.get $p)
          (select (i32.const 1) (select (i32.const 2) (select (i32.const 3) (i32.const 4) (i32.lt_u (local.get $lead) (i32.const 0xf0)))
            (i32.lt_u (local.get $lead) (i32.const 0xe0))) (i32.lt_u (local.get $lead) (i32.const 0x80)))))
        (local.set $units (i32.sub (local.get $units)
          (select (i32.const 2) (i32.const 1) (i32.ge_u (local.get $lead) (i32.const 0xf0)))))
        (br $chars)))
    (local.get $p))

  ;; The first ":" in [$from, $to), or $to.
  (func $colon (param $from i32) (param $to i32) (result i32)
    (block $done
      (loop $chars
        (br_if $done (i32.ge_u (local.get $from) (local.get $to)))
        (br_if $done (i32.eq (i32.load8_u (local.get $from)) (i32.const 58)))
        (local.set $from (i32.add (local.get $from) (i32.const 1)))
        (br $chars)))
    (local.get $from))

  ;; Whether [$from, $to) is one or more Base64 characters, then any "=".
  (func $isBase64Run (param $from i32) (param $to i32) (result i32)
    (local $start i32)
    (local.set $start (local.get $from))
    (block $letters
      (loop $chars
        (br_if $letters (i32.ge_u (local.get $from) (local.get $to)))
        (br_if $letters (i32.lt_s (i32.load8_s offset=8704 (i32.load8_u (local.get $from))) (i32.const 0)))
        (local.set $from (i32.add (local.get $from) (i32.const 1)))
        (br $chars)))
    (if (i32.eq (local.get $from) (local.get $start)) (then (return (i32.const 0))))
    (block $pads
      (loop $chars
        (br_if $pads (i32.ge_u (local.get $from) (local.get $to)))
        (br_if $pads (i32.ne (i32.load8_u (local.get $from)) (i32.const 61)))
        (local.set $from (i32.add (local.get $from) (i32.const 1)))
        (br $chars)))
    (i32.eq (local.get $from) (local.get $to)))

  ;; isEncryptedValue of fieldCipher.ts over [$from, $to), colon at $colon.
  (func $looksEncrypted (param $from i32) (param $colon i32) (param $to i32) (result i32)
    (if (i32.ge_u (local.get $colon) (local.get $to)) (then (return (i32.const 0))))
    (if (i32.lt_u (call $colon (i32.add (local.get $colon) (i32.const 1)) (local.get $to)) (local.get $to)) (then (return (i32.const 0))))
    (if (i32.lt_s (i32.sub (local.get $colon) (local.get $from)) (i32.const 16)) (then (return (i32.const 0))))
    (if (i32.lt_s (i32.sub (i32.sub (local.get $to) (local.get $colon)) (i32.const 1)) (i32.const 20)) (then (return (i32.const 0))))
    (i32.and (call $isBase64Run (local.get $from) (local.get $colon))
      (call $isBase64Run (i32.add (local.get $colon) (i32.const 1)) (local.get $to))))

  ;; Opens a batch of $count stored values under key slot $slot. The values'
  ;; UTF-8 sits at $in, each followed by one separator byte; the record of
  ;; value i at $records + 8i holds its UTF-16 length, and is overwritten by
  ;; its outcome and the end of its plain text among the plain texts of its
  ;; kind: ASCII ones at $out, the others at $wide (room for as many bytes
  ;; as $in has), counted in UTF-16 units. ASCII texts, the most, are thus
  ;; read as one byte per character. Outcomes: 0 opened ASCII, 3 opened
  ;; other, 1 left as stored (no colon; with $onlyEncrypted, anything
  ;; isEncryptedValue refuses), 2 for the page to decide (every other case:
  ;; unusual Base64, bad blocks or padding, not UTF-8). Answers the number of
  ;; bytes written at $out; the number at $wide is left at 9040.
  (func (export "openBatch") (param $slot i32) (param $count i32) (param $records i32) (param $in i32) (param $out i32)
    (param $wide i32) (param $onlyEncrypted i32) (result i32)
    (local $end i32) (local $colon i32) (local $cipherEnd i32) (local $o i32) (local $w i32) (local $n i32)
    (local $units i32) (local $wideUnits i32) (local $plain i32) (local $outcome i32) (local $record i32) (local $recordsEnd i32)
    (local.set $o (local.get $out))
    (local.set $w (local.get $wide))
    (local.set $record (local.get $records))
    (local.set $recordsEnd (i32.add (local.get $records) (i32.shl (local.get $count) (i32.const 3))))
    (block $done
      (loop $values
        (br_if $done (i32.ge_u (local.get $record) (local.get $recordsEnd)))
        (local.set $end (call $textEnd (local.get $in) (i32.load (local.get $record))))
        (local.set $colon (call $colon (local.get $in) (local.get $end)))
        (local.set $outcome (i32.const 2))
        (block $decided
          (if (i32.or (i32.ge_u (local.get $colon) (local.get $end))
                (i32.and (local.get $onlyEncrypted)
                  (i32.eqz (call $looksEncrypted (local.get $in) (local.get $colon) (local.get $end)))))
            (then (local.set $outcome (i32.const 1)) (br $decided)))
          (local.set $cipherEnd (call $colon (i32.add (local.get $colon) (i32.const 1)) (local.get $end)))
          (i64.store (i32.const 9024) (i64.const 0))
          (i64.store (i32.const 9032) (i64.const 0))
          (br_if $decided (i32.lt_s (call $decodeBase64 (local.get $in) (local.get $colon) (i32.const 9024) (i32.const 16)) (i32.const 0)))
          (local.set $n (call $decodeBase64 (i32.add (local.get $colon) (i32.const 1)) (local.get $cipherEnd) (local.get $o) (i32.const 0x7fffffff)))
          (br_if $decided (i32.or (i32.le_s (local.get $n) (i32.const 0)) (i32.and (local.get $n) (i32.const 15))))
          (br_if $decided (i32.lt_s (local.tee $n (call $cbcDecrypt (local.get $slot) (i32.const 9024) (local.get $o) (local.get $n))) (i32.const 0)))
          (local.set $plain (call $utf16Length (local.get $o) (local.get $n)))
          (br_if $decided (i32.lt_s (local.get $plain) (i32.const 0)))
          (if (i32.eq (local.get $plain) (local.get $n))
            (then
              (local.set $units (i32.add (local.get $units) (local.get $plain)))
              (local.set $o (i32.add (local.get $o) (local.get $n)))
              (local.set $outcome (i32.const 0)))
            (else
              (memory.copy (local.get $w) (local.get $o) (local.get $n))
              (local.set $wideUnits (i32.add (local.get $wideUnits) (local.get $plain)))
              (local.set $w (i32.add (local.get $w) (local.get $n)))
              (local.set $outcome (i32.const 3)))))
        (i32.store offset=0 (local.get $record) (local.get $outcome))
        (i32.store offset=4 (local.get $record)
          (select (local.get $wideUnits) (local.get $units) (i32.eq (local.get $outcome) (i32.const 3))))
        (local.set $in (i32.add (local.get $end) (i32.const 1)))
        (local.set $record (i32.add (local.get $record) (i32.const 8)))
        (br $values)))
    (i32.store (i32.const 9040) (i32.sub (local.get $w) (local.get $wide)))
    (i32.sub (local.get $o) (local.get $out)))

  ;; Encrypts a batch of $count texts under key slot $slot, each with its
  ;; 12-byte IV at $ivs + 12i (the IV block is completed by four zero
  ;; bytes), into "iv:cipher" Base64 texts one after the other at $out. The
  ;; texts' UTF-8 and records are laid out as for openBatch; a record's
  ;; second word becomes the end of its value at $out, and an empty text
  ;; gives an empty value. $scratch has room for the longest text and one
  ;; block. Answers the number of bytes written at $out.
  (func (export "sealBatch") (param $slot i32) (param $count i32) (param $records i32) (param $ivs i32) (param $in i32)
    (param $scratch i32) (param $out i32) (result i32)
    (local $units i32) (local $end i32) (local $n i32) (local $pad i32) (local $o i32) (local $record i32) (local $recordsEnd i32)
    (local.set $o (local.get $out))
    (local.set $record (local.get $records))
    (local.set $recordsEnd (i32.add (local.get $records) (i32.shl (local.get $count) (i32.const 3))))
    (block $done
      (loop $values
        (br_if $done (i32.ge_u (local.get $record) (local.get $recordsEnd)))
        (local.set $units (i32.load (local.get $record)))
        (local.set $end (call $textEnd (local.get $in) (local.get $units)))
        (if (local.get $units)
          (then
            (local.set $n (i32.sub (local.get $end) (local.get $in)))
            (memory.copy (local.get $scratch) (local.get $in) (local.get $n))
            (local.set $pad (i32.sub (i32.const 16) (i32.and (local.get $n) (i32.const 15))))
            (memory.fill (i32.add (local.get $scratch) (local.get $n)) (local.get $pad) (local.get $pad))
            (local.set $n (i32.add (local.get $n) (local.get $pad)))
            (i64.store (i32.const 9024) (i64.load (local.get $ivs)))
            (i64.store (i32.const 9032) (i64.extend_i32_u (i32.load offset=8 (local.get $ivs))))
            (call $cbcEncrypt (local.get $slot) (i32.const 9024) (local.get $scratch) (local.get $n))
            (local.set $o (call $encodeBase64 (local.get $ivs) (i32.const 12) (local.get $o)))
            (i32.store8 (local.get $o) (i32.const 58))
            (local.set $o (call $encodeBase64 (local.get $scratch) (local.get $n) (i32.add (local.get $o) (i32.const 1))))))
        (i32.store offset=4 (local.get $record) (i32.sub (local.get $o) (local.get $out)))
        (local.set $ivs (i32.add (local.get $ivs) (i32.const 12)))
        (local.set $in (i32.add (local.get $end) (i32.const 1)))
        (local.set $record (i32.add (local.get $record) (i32.const 8)))
        (br $values)))
    (i32.sub (local.get $o) (local.get $out))))
