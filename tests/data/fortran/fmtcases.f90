! Writes every case of a table with the Fortran run-time, for the test that compares the
! engine's formatted output with it. Each input line is
!   kind count bits format
! (kind R: a double given by its 64 bits, I: an 8-byte integer, L: a logical, S: the text
! 'abc'); the item is written count times with the format, then a line '@' ends the case.
program fmtcases
  implicit none
  character(len=512) :: inname, outname, fmtstr
  character(len=1) :: kind
  integer(8) :: bits
  integer :: n, ios, i
  real(8) :: x
  call get_command_argument(1, inname)
  call get_command_argument(2, outname)
  open(10, file=trim(inname), status='old', action='read')
  open(11, file=trim(outname), status='replace', action='write')
  do
    read(10, '(A1,1X,I3,1X,I20,1X,A)', iostat=ios) kind, n, bits, fmtstr
    if (ios /= 0) exit
    select case (kind)
    case ('R')
      x = transfer(bits, x)
      write(11, trim(fmtstr)) (x, i = 1, n)
    case ('I')
      write(11, trim(fmtstr)) (bits, i = 1, n)
    case ('L')
      write(11, trim(fmtstr)) (bits /= 0, i = 1, n)
    case ('S')
      write(11, trim(fmtstr)) ('abc', i = 1, n)
    end select
    write(11, '(A)') '@'
  end do
  close(11)
end program fmtcases
